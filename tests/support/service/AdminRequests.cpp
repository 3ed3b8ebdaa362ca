/*
 * Sends a GET or POST to the admin port on loopback and turns the reply into a JSON object,
 * running the test's event loop until the reply has finished.
 */
#include "AdminRequests.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include "pal/test/Clock.h"

namespace servicetest {

namespace {

QNetworkRequest AdminRequest(int adminPort, const QString& path)
{
    // The path is filled in last, so an escape such as %20 in it is not taken for a placeholder.
    return QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(adminPort).arg(path)));
}

QJsonObject Answer(QNetworkReply* reply, int limitMs)
{
    EXPECT_TRUE(pal::test::RunUntil([reply] { return reply->isFinished(); }, limitMs));
    // A body that is not a JSON object gives an empty object.
    const QJsonObject object = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return object;
}

}  // namespace

QJsonObject AdminGet(QNetworkAccessManager& network, int adminPort, const QString& pathAndQuery, int limitMs)
{
    return Answer(network.get(AdminRequest(adminPort, pathAndQuery)), limitMs);
}

QJsonObject AdminPost(QNetworkAccessManager& network, int adminPort, const QString& path, const QJsonObject& body,
                      int limitMs)
{
    QNetworkRequest request = AdminRequest(adminPort, path);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    return Answer(network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact)), limitMs);
}

}  // namespace servicetest
