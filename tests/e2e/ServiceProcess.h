#pragma once
// The stand-in service as its own process, with fresh state in a temporary folder and free ports,
// and the clients a test needs to talk to it: the plain-HTTP admin interface and the HTTPS REST
// interface trusting the service's own CA.
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>
#include <string>

#include "ChildProcess.h"

class QNetworkAccessManager;

class ServiceProcess {
public:
    // The developer pair the service is started with; the client gets the same through settings.
    static constexpr const char* DEVELOPER_KEY = "5d0c6a1e9b3f47a28c51e0d9f6b2a7c43e8d1f05a9b6c2e7d4f0a3b8c1e6d2f9";
    static constexpr const char* DEVELOPER_ID = "a3f1c9e27b4d6058e1c2b3a4d5e6f708192a3b4c5d6e7f8091a2b3c4d5e6f7a8";

    ServiceProcess();
    ~ServiceProcess();

    // Starts the service and waits for its ready line.
    [[nodiscard]] bool Start(std::string& error);
    void Stop();

    int RestPort() const { return m_restPort; }
    int StreamPort() const { return m_streamPort; }
    const std::string& CaPath() const { return m_caPath; }
    std::string Output() const { return m_process.Output(); }

    // The admin interface; an empty object when it did not answer in time.
    QJsonObject AdminGet(const QString& pathAndQuery);
    QJsonObject AdminPost(const QString& path, const QJsonObject& body);
    // A REST GET over HTTPS, like the client's.
    QJsonObject RestGet(const QString& pathAndQuery);

    // register, the code from the SMS, activate. The device key, or "" on failure (with error).
    std::string ActivateDevice(const std::string& nationalNumber, const std::string& iddCode,
                               const std::string& udid, std::string& error);
    // A simulated account that acknowledges what it receives.
    [[nodiscard]] bool AddSimulatedAccount(const std::string& phone);
    // The simulated account sends a text; its token ("" on failure).
    std::string SendTextAs(const std::string& from, const std::string& to, const std::string& text, int seq);
    QJsonArray MessagesTo(const std::string& phone);
    QJsonArray MessagesFrom(const std::string& phone);
    [[nodiscard]] bool IsOnline(const std::string& phone);
    // The unexpected requests the service counted, each as one text.
    QJsonArray UnexpectedRequests();
    // How many acknowledgements of this token reached the service, from its request log; only
    // those it answered with 200 unless answeredOnly is false.
    [[nodiscard]] int ReceivedAckCount(const std::string& token, bool answeredOnly = true) const;
    // How many REST requests whose path and query hold this text the service logged.
    [[nodiscard]] int RequestCount(const std::string& text) const;

private:
    [[nodiscard]] int CountRequestLines(const std::function<bool(const std::string&)>& matches) const;
    QJsonObject Exchange(const QString& url, const QByteArray* postBody, bool trustServiceCa);

    ChildProcess m_process;
    std::string m_folder;
    std::string m_caPath;
    int m_restPort = 0;
    int m_streamPort = 0;
    int m_adminPort = 0;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

// A new temporary folder under /tmp ("" on failure); short, so a socket path fits.
std::string NewTemporaryFolder();
// 40 random lowercase hex digits.
std::string RandomUdid();
