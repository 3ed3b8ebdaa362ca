#pragma once

#include <QByteArray>
#include <QString>

// The live streams, as the messaging side sees them.
class IStreamHub
{
public:
    virtual ~IStreamHub() = default;
    // Writes the message on every authenticated stream of the phone; false when none is connected.
    virtual bool SendToPhone(const QString& phone, const QByteArray& message) = 0;
    [[nodiscard]] virtual bool IsOnline(const QString& phone) const = 0;
};
