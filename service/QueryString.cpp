/*
 * Turns a raw query into an ordered list of decoded pairs, which the lookups scan from the front.
 * Repeated keys stay in the list: Has and Value stop at the first, while Masked writes them all.
 */
#include "QueryString.h"

namespace {

// Matched exactly against decoded keys. A new secret parameter must be added here, or Masked
// writes its value out.
const char* const SECRET_KEYS[] = {"access_token", "device_key", "developer_id", "activation_code"};

QString Decode(const QByteArray& raw)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(raw));
}

bool IsSecret(const QString& key)
{
    for (const char* secret : SECRET_KEYS) {
        if (key == QLatin1String(secret)) {
            return true;
        }
    }
    return false;
}

} // namespace

QueryString QueryString::Parse(const QByteArray& rawQuery)
{
    QueryString query;
    // Splitting comes before decoding, so an escaped separator stays data: "a=1%262" gives one
    // pair, "a" with "1&2".
    for (const QByteArray& pair : rawQuery.split('&')) {
        if (pair.isEmpty()) {
            continue;
        }
        const qsizetype equals = pair.indexOf('=');
        // A key without "=" still counts as present, with an empty value.
        if (equals < 0) {
            query.m_pairs.append({Decode(pair), QString()});
        } else {
            query.m_pairs.append({Decode(pair.left(equals)), Decode(pair.mid(equals + 1))});
        }
    }
    return query;
}

bool QueryString::Has(const QString& key) const
{
    for (const auto& pair : m_pairs) {
        if (pair.first == key) {
            return true;
        }
    }
    return false;
}

QString QueryString::Value(const QString& key) const
{
    for (const auto& pair : m_pairs) {
        if (pair.first == key) {
            return pair.second;
        }
    }
    return {};
}

QString QueryString::Masked() const
{
    QStringList parts;
    for (const auto& pair : m_pairs) {
        parts.append(pair.first + QLatin1Char('=') + (IsSecret(pair.first) ? QStringLiteral("***") : pair.second));
    }
    return parts.join(QLatin1Char('&'));
}
