#pragma once

#include "ServiceInstance.h"

#include <QByteArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Starts the service in-process with a fresh state folder on free ports and talks to it as a client
// would: HTTPS trusting only the CA the service wrote out, and the admin interface over HTTP.
class ServiceFixture : public ::testing::Test
{
public:
    struct HttpResult
    {
        int status = 0; // 0: no HTTP answer (refused, closed, timed out)
        QByteArray body;
        QByteArray location;
    };

    // A device that went through register and activate.
    struct Device
    {
        QString udid;
        QString phone; // canonical
        QByteArray deviceKey;
        QByteArray accessToken; // filled by Stream()
    };

    // Runs the event loop until the condition holds or the limit passes.
    static bool WaitFor(const std::function<bool()>& condition, int limitMs = 10000);
    static QString NewUdid();

protected:
    void SetUp() override;
    void TearDown() override;
    // Stops the service and starts it again on the same state folder (new ports), with the test
    // settings changed by adjust when given.
    void Restart(const std::function<void(ServiceConfig&)>& adjust = {});

    HttpResult Rest(const QString& pathAndQuery, const QByteArray& postBody = QByteArray(),
                    const QByteArray& contentType = "application/json", int limitMs = 10000);
    QJsonObject RestJson(const QString& pathAndQuery, const QByteArray& postBody = QByteArray());
    QJsonObject AdminGet(const QString& pathAndQuery);
    QJsonObject AdminPost(const QString& path, const QJsonObject& body, int* status = nullptr);
    [[nodiscard]] int UnexpectedCount();

    [[nodiscard]] QString RegisterQuery(const QString& udid, const QString& idd, const QString& number) const;
    // register, read the code from the SMS, activate.
    Device Activate(const QString& idd, const QString& number);
    [[nodiscard]] QByteArray CaPem() const;
    [[nodiscard]] QByteArray DeveloperKey() const;
    // "&udid=..&access_token=.." of an authenticated device.
    [[nodiscard]] static QString Auth(const Device& device);

    QTemporaryDir m_dir;
    std::unique_ptr<ServiceInstance> m_service;
    std::unique_ptr<QNetworkAccessManager> m_network;
};
