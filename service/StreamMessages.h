#pragma once

#include "StoredMessage.h"
#include "StoredNotice.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The JSON texts the service sends on a stream and in the recent-messages reply. All compact, every
// key written, tokens as bare digits and never the last member of an object (the client's poll reader
// takes a token as the text up to the next comma).
class StreamMessages
{
public:
    [[nodiscard]] static QByteArray MessageReceived(const StoredMessage& message);
    [[nodiscard]] static QByteArray MessageDelivered(const StoredNotice& notice);
    [[nodiscard]] static QByteArray UserIsTyping(bool active, const QString& fromNumber);
    // (original number, canonical number) pairs.
    [[nodiscard]] static QByteArray RegisteredNumbers(const QList<QPair<QString, QString>>& numbers);
    [[nodiscard]] static QByteArray UnregisteredNumbers(const QStringList& numbers);
    [[nodiscard]] static QByteArray SystemMessage(const QString& from, qint64 token, const QString& text,
                                                  qint64 timeSent, int seq);
    // The get_recent_messages reply; every message carries a location ({0,0} when it has none),
    // since the client's poll reader requires one.
    [[nodiscard]] static QByteArray RecentReply(const QList<StoredNotice>& delivered,
                                                const QList<StoredMessage>& messages);
};
