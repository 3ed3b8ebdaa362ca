#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// A request's query as the client writes it: pairs split on "&", the key ends at the first "=",
// values are percent-decoded as UTF-8. A "+" stays a plus sign (the typing request may carry a
// literal one), so both "+34..." and "%2B34..." read the same.
class QueryString
{
public:
    static QueryString Parse(const QByteArray& rawQuery);

    [[nodiscard]] bool Has(const QString& key) const;
    // The first value of the key; empty when absent.
    [[nodiscard]] QString Value(const QString& key) const;
    [[nodiscard]] const QList<QPair<QString, QString>>& Pairs() const { return m_pairs; }
    // The query with the values of secret keys masked, for log lines and the unexpected-request list.
    [[nodiscard]] QString Masked() const;

private:
    QList<QPair<QString, QString>> m_pairs;
};
