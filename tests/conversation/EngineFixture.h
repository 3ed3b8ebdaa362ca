#pragma once
// The messaging engine on a fresh simulated phone (real SQLite file, virtual clock) against the
// stand-in service started in-process with fresh state: our device registered and activated over
// REST, its stream authenticated by the client's own streaming connection, and a simulated second
// account to talk to. The admin interface drives the peer and tells what the service saw.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include "pal/test/Clock.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ServiceInstance.h"
#include "conversation/ConversationManager.h"
#include "conversation/IConversationListener.h"
#include "pal/test/TestDevice.h"

class SocketConnection;

// The conversation screen as the engine sees it: what it was asked to do.
class RecordingView : public IConversationListener {
public:
    int reloads = 0;
    std::vector<bool> typing;
    std::vector<std::string> invites;
    void ReloadConversation(bool) override { ++reloads; }
    void ShowUserIsTyping(bool active, bool) override { typing.push_back(active); }
    void ShowInvitePopup(const Osp::Base::String& phone) override { invites.push_back(phone.ToStdString()); }
};

// One Messages row as stored.
struct StoredRow {
    int id = 0;
    int type = 0;
    int status = 0;
    int sequence = 0;
    std::string token;
    std::string phone;
    std::string text;
    std::string mediaUrl;
    std::string localPath;
    bool hasImage = false;
};

struct FetchResult {
    int status = 0;  // 0: no answer
    QByteArray body;
    QByteArray location;
};

class EngineFixture : public ::testing::Test {
public:
    static constexpr const char* OWN_PHONE = "34600111222";
    static constexpr const char* PEER_PHONE = "34600999001";
    static constexpr int WAIT_MS = 15000;

protected:
    EngineFixture();
    ~EngineFixture() override;
    void SetUp() override;
    void TearDown() override;

    // Runs the loop (client and service) until the condition holds; false past the limit.
    [[nodiscard]] static bool WaitFor(const std::function<bool()>& condition, int limitMs = WAIT_MS);
    // Moves virtual time in steps, letting the network settle after each (up to settleMs).
    static void Advance(long long ms, long long stepMs = 1000, long long settleMs = WAIT_MS);

    // A GET over HTTPS trusting the service's CA; redirects are not followed.
    FetchResult Fetch(const QString& url);
    QString RestBase() const;
    QJsonObject AdminGet(const QString& pathAndQuery);
    QJsonObject AdminPost(const QString& path, const QJsonObject& body);
    void SetFaults(const QJsonObject& faults);
    // A simulated account; auto_deliver false withholds its acknowledgements.
    void AddPeer(const char* phone, bool autoDeliver = true);
    // The peer sends us a text; its token.
    QString PeerSendsText(const QString& text, int seq, const char* from = PEER_PHONE);
    // The messages the service holds from our number, oldest first.
    QJsonArray MessagesFromUs();
    QJsonArray MessagesToUs();
    [[nodiscard]] int UnexpectedCount();

    // The open conversation with the peer, with the recording view attached.
    ConversationManager& OpenConversation(const char* phone = PEER_PHONE);
    // A text sent through the engine; the new message's row id.
    int SendText(const char* text);

    std::vector<StoredRow> Rows(const std::string& where = "1") const;
    [[nodiscard]] int RowStatus(int id) const;
    [[nodiscard]] long long Count(const std::string& where) const;
    // Connects (again) the client's stream and waits until it is authenticated.
    void ConnectStream();
    void DropStream();

    pal::test::TestDevice m_device;
    QTemporaryDir m_dir;
    std::unique_ptr<ServiceInstance> m_service;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<SocketConnection> m_stream;
    RecordingView m_view;

private:
    void Register();
};
