#pragma once

#include <QString>
#include <QStringList>

// Every request the service did not understand: logged loudly and kept, so a test can assert that
// its client sent nothing the service had to guess at. Descriptions never hold secret values.
class UnexpectedRequests
{
public:
    void Record(const QString& description);
    [[nodiscard]] int Count() const { return static_cast<int>(m_descriptions.size()); }
    [[nodiscard]] const QStringList& Descriptions() const { return m_descriptions; }
    void Clear() { m_descriptions.clear(); }

private:
    QStringList m_descriptions;
};
