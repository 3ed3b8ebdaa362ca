/*
 * Helpers that find a missing query key, describe a request with its secrets masked and check the
 * form of a device id.
 */
#include "RequestCheck.h"

#include <QRegularExpression>

QString RequestCheck::MissingKey(const RestRequest& request, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        // Only presence counts, so "udid=" passes. The list order decides which missing key is
        // reported.
        if (!request.query.Has(QLatin1String(key))) {
            return QLatin1String(key);
        }
    }
    return {};
}

QString RequestCheck::Describe(const RestRequest& request)
{
    const QString query = request.query.Masked();
    return request.method + QLatin1Char(' ') + request.path + (query.isEmpty() ? QString() : QLatin1Char('?') + query);
}

bool RequestCheck::IsUdid(const QString& text)
{
    static const QRegularExpression UDID(QStringLiteral("^[0-9a-f]{40}$"));
    return UDID.match(text).hasMatch();
}
