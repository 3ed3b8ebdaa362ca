#pragma once
// Requests to the stand-in service's admin interface (plain HTTP on loopback), answered through the
// test's event loop within a limit.
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QString>

namespace servicetest {

QJsonObject AdminGet(QNetworkAccessManager& network, int adminPort, const QString& pathAndQuery, int limitMs);
QJsonObject AdminPost(QNetworkAccessManager& network, int adminPort, const QString& path, const QJsonObject& body,
                      int limitMs);

}  // namespace servicetest
