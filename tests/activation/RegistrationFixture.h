#pragma once
// A fresh phone (widget application, device folder, virtual clock) for the registration and push
// tests, with the client's singletons torn down afterwards. Two kinds of server: a scripted HTTPS
// server on loopback (ScriptedServer) for replies a test chooses, and the stand-in service run
// in-process (StartService) for the end-to-end paths, which also acts as the phone's carrier.
#include <gtest/gtest.h>

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ServiceInstance.h"
#include "pal/test/TestDevice.h"
#include "tls/LoopbackHttpsServer.h"
#include "tls/TestCertificateAuthority.h"

class RegistrationFixture : public ::testing::Test {
public:
    static constexpr const char* OWN_NUMBER = "5551234567";  // typed after the default "+1"
    static constexpr const char* OWN_PHONE = "15551234567";  // the canonical form
    static constexpr int WAIT_MS = 15000;

protected:
    RegistrationFixture();
    ~RegistrationFixture() override;

    static void SetSetting(const std::string& key, const std::string& value);
    void WriteDeviceFile(const char* devicePath, const std::string& content) const;
    std::string ReadDeviceFile(const char* devicePath) const;
    // The account file with the given state and udid (other lines empty).
    void SeedAccountFile(int state, const std::string& udid = std::string(40, 'a')) const;
    // The device's address book from a file of tests/data/activation/.
    void UseBook(const char* fixture) const;

    // Replies of the scripted server by request name (the path after "/1/"); a request without a
    // reply gets 404. Serves as every host of every environment.
    void StartScriptedServer();
    std::map<std::string, tolvo::test::LoopbackHttpsServer::Reply> m_replies;
    // Request names in arrival order, and the full targets.
    std::vector<std::string> ServedNames() const;
    std::vector<std::string> ServedTargets() const;

    // The stand-in service with fresh state; the phone's carrier and every host.
    void StartService();
    QJsonObject AdminGet(const QString& pathAndQuery);
    QJsonObject AdminPost(const QString& path, const QJsonObject& body);
    [[nodiscard]] int UnexpectedCount();

    [[nodiscard]] static bool WaitFor(const std::function<bool()>& condition, int limitMs = WAIT_MS);
    // Moves virtual time in steps, letting the loop settle after each.
    static void Advance(long long ms, long long stepMs = 1000);
    // Steps of virtual time until the condition holds; false after maxMs.
    [[nodiscard]] static bool AdvanceUntil(const std::function<bool()>& condition, long long maxMs,
                                           long long stepMs = 500);

    std::unique_ptr<pal::test::TestDevice> m_device;
    std::unique_ptr<tolvo::test::TestCertificateAuthority> m_ca;
    std::unique_ptr<tolvo::test::LoopbackHttpsServer> m_server;
    QTemporaryDir m_dir;
    std::unique_ptr<ServiceInstance> m_service;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

tolvo::test::LoopbackHttpsServer::Reply Json(const std::string& body, int status = 200);
