// The transport against a real HTTPS server on loopback: one outcome per request, whatever happens.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "NetworkFixture.h"
#include "common/TolvoConfiguration.h"
#include "network/NetworkManager.h"
#include "network/TolvoApi.h"
#include "network/UrlMaker.h"
#include "pal/net/NetTestHooks.h"
#include "pal/net/http/HttpTransaction.h"
#include "pal/test/Clock.h"
#include "pal/test/LogCapture.h"
#include "tls/LoopbackHttpsServer.h"
#include "tls/TestCertificateAuthority.h"

using pal::base::String;
using tolvo::test::LoopbackHttpsServer;
using tolvo::test::TestCertificateAuthority;
using Reply = LoopbackHttpsServer::Reply;

namespace {

// Long, distinctive values, so that finding one in the captured log cannot be a coincidence.
const std::string SECRET_TOKEN = "5ec7e75ec7e75ec7e75ec7e75ec7e75ec7e75ec7e75ec7e75ec7e75ec7e75ec7";
const std::string SECRET_DEVICE_KEY = "de71cek3e1de71cek3e1";
const std::string SECRET_DEVELOPER_ID = "4e7e10be71d04e7e10be71d04e7e10be71d04e7e10be71d04e7e10be71d04e7e";

// Counts the outcomes of one request.
class CountingListener : public INetworkListener {
public:
    std::vector<std::string> outcomes;
    // Points to a flag that the test holds true while it is inside a Send call; null means the
    // test does not care.
    bool* insideCall = nullptr;
    bool calledInsideCall = false;

    // The listener owns the buffer it is given, so the bytes are copied out before it is deleted.
    void OnDataReceivedN(const pal::base::ByteBuffer* pData) override
    {
        Note("data:" + ToBytes(*pData));
        delete pData;
    }
    void OnNetworkError(unsigned long code) override
    {
        // Codes are noted in hexadecimal, as in error:a0000961. Six characters, at most sixteen
        // digits and the terminator make 23, which fits.
        char text[32];
        std::snprintf(text, sizeof text, "error:%lx", code);
        Note(text);
    }

private:
    void Note(const std::string& outcome)
    {
        // Once set, the mark stays, so the test can check it after the call has returned.
        if (insideCall != nullptr && *insideCall) calledInsideCall = true;
        outcomes.push_back(outcome);
    }
};

// Deletes itself after its one outcome, as the messaging engine's listeners do.
class SelfDeletingListener : public INetworkListener {
public:
    // Must be created with new, since Done deletes the object. The log is held by reference and
    // has to outlive the listener; the optional callback runs after the deletion.
    explicit SelfDeletingListener(std::vector<std::string>& log, std::function<void()> after = {})
        : m_log(log), m_after(std::move(after)) {}
    void OnDataReceivedN(const pal::base::ByteBuffer* pData) override
    {
        m_log.push_back("data:" + ToBytes(*pData));
        delete pData;
        Done();
    }
    void OnNetworkError(unsigned long code) override
    {
        // Written in decimal, unlike CountingListener, so expected texts are built with
        // std::to_string.
        m_log.push_back("error:" + std::to_string(code));
        Done();
    }

private:
    void Done()
    {
        // The callback is moved to a local variable because the member dies with the object. After
        // the delete no member may be touched, which is why the log entry is written before Done
        // is called.
        auto after = std::move(m_after);
        delete this;
        if (after) after();
    }
    std::vector<std::string>& m_log;
    std::function<void()> m_after;
};

// Notes how many requests the manager counts open while its outcome is being delivered.
class OpenCountListener : public INetworkListener {
public:
    std::vector<int> openDuringOutcome;

    void OnDataReceivedN(const pal::base::ByteBuffer* pData) override
    {
        delete pData;
        Note();
    }
    void OnNetworkError(unsigned long) override { Note(); }

private:
    // Asks the manager from within the callback, because the count at that very moment is what the
    // test is about.
    void Note() { openDuringOutcome.push_back(NetworkManager::GetInstance()->GetNumberOfConnections()); }
};

class NetworkManagerTest : public NetworkFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_ca.IsValid()) << m_ca.Error();
        m_certificate = m_ca.IssueServerCertificate("localhost");
        pal::test::SetTrustedCaBundle(m_ca.CaCertificatePath());
        // The index is static and would carry over from an earlier test; 0 matches the server.0
        // settings that PointHostsAt writes.
        UrlMaker::m_actualServer = 0;
        TolvoApi::GetInstance()->SetUdid(String("00112233445566778899aabbccddeeff00112233"));
    }
    void TearDown() override { pal::test::SetTrustedCaBundle(""); }

    // The base address contains the server's port, so the server has to be listening first. Tests
    // call this before they build their URLs.
    void PointHostsAt(const std::string& base)
    {
        for (const char* kind : {"register_host", "api_host", "file_host"}) {
            SetSetting(std::string("server.0.") + kind, base);
        }
    }

    // Sends and waits until the request has ended and the loop is idle.
    void SendAndSettle(const UrlnHost& url, INetworkListener* listener)
    {
        // The listener has to live until the request has ended. Only for requests that are
        // accepted: a failed submission returns false and would stop the helper here.
        ASSERT_TRUE(NetworkManager::GetInstance()->SendGetData(url, listener));
        // The count drops before the outcome is delivered, so zero alone does not prove that the
        // listener was called. Running on until idle finishes the delivery and would also bring
        // out a second, unwanted outcome.
        ASSERT_TRUE(pal::test::RunUntil([] { return NetworkManager::GetInstance()->GetNumberOfConnections() == 0; },
                                        10000));
        ASSERT_TRUE(pal::test::RunUntilIdle());
    }

    TestCertificateAuthority m_ca;
    TestCertificateAuthority::ServerCertificate m_certificate;
};

// Headers are left to the test, so a redirect can be given with or without its Location.
Reply Respond(int status, std::string body, std::vector<std::pair<std::string, std::string>> headers = {})
{
    Reply reply;
    reply.status = status;
    reply.reason = status == 200 ? "OK" : "Other";
    reply.body = std::move(body);
    reply.headers = std::move(headers);
    return reply;
}

TEST_F(NetworkManagerTest, EveryReplyGivesExactlyOneOutcome)
{
    // The flag comes last and has a default, so just the row that needs a failing body read has to
    // mention it.
    struct Case {
        const char* name;
        Reply reply;
        std::string expected;
        bool failBodyRead = false;
    };
    Reply closed;
    closed.action = Reply::Action::Close;
    // A 200 and a 400 both deliver their body, and a redirect delivers its target instead. The 302
    // without Location carries a URL in its body to show that the body is not used in its place. A
    // 204 ends as an error with the same code as a 500, although HTTP counts it as success.
    const std::vector<Case> cases = {
        {"200", Respond(200, R"({"status":1})"), R"(data:{"status":1})"},
        {"200 empty", Respond(200, ""), "data:"},
        {"400 body", Respond(400, R"({"status":-201})"), R"(data:{"status":-201})"},
        {"302 absolute", Respond(302, "moved", {{"Location", "https://pics.example/a.jpg"}}),
         "data:https://pics.example/a.jpg"},
        {"302 relative", Respond(302, "", {{"Location", "/a.jpg"}}), "error:a0000578"},
        {"302 other scheme", Respond(302, "", {{"Location", "javascript:alert(1)"}}), "error:a0000578"},
        {"302 without Location", Respond(302, "https://not.the.location/"), "error:a0000578"},
        {"500", Respond(500, R"({"status":-1})"), "error:a0000961"},
        {"204", Respond(204, ""), "error:a0000961"},
        {"unreadable body", Respond(200, "x"), "error:a0000578", true},
        {"closed without answer", closed, "error:a0000580"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case keeps the request lists apart. Its address may differ from
        // the last one, so the hosts are set again in each round.
        LoopbackHttpsServer server(m_certificate, [&c](const LoopbackHttpsServer::Request&) { return c.reply; });
        ASSERT_TRUE(server.Listen());
        PointHostsAt(server.BaseUrl());
        // Affects the next body read, so it is armed just before the one request that should meet
        // it.
        if (c.failBodyRead) pal::test::FailNextHttpBodyRead();
        CountingListener listener;
        SendAndSettle(UrlMaker::DownloadFile(String("b"), String("1"), String("jpg")), &listener);
        // Comparing the whole vector checks the number of outcomes as well as the content; a
        // second callback would fail here too.
        EXPECT_EQ(listener.outcomes, std::vector<std::string>{c.expected});
        // (A connection closed without an answer is retried by the HTTP layer itself.)
        EXPECT_GE(server.Requests().size(), 1u);
    }
}

TEST_F(NetworkManagerTest, UnreachableUntrustedAndStalledServersEndWithTheirCode)
{
    // SetUp trusts the bundle of m_ca alone, so certificates from this authority are unknown to
    // the client.
    TestCertificateAuthority otherCa("Another Test CA");
    ASSERT_TRUE(otherCa.IsValid()) << otherCa.Error();
    {
        unsigned short closedPort = 0;
        {
            // Started just to obtain a port number. Once the server is destroyed nobody listens
            // there and the connection is refused, which gives the same code as a connection
            // closed without an answer.
            LoopbackHttpsServer gone(m_certificate);
            ASSERT_TRUE(gone.Listen());
            closedPort = gone.Port();
        }
        PointHostsAt("https://localhost:" + std::to_string(closedPort));
        CountingListener listener;
        SendAndSettle(UrlMaker::SendText(), &listener);
        EXPECT_EQ(listener.outcomes, std::vector<std::string>{"error:a0000580"}) << "refused: retryable";
    }
    {
        // The host name in the certificate is right, so the issuer is what makes the connection
        // fail.
        LoopbackHttpsServer server(otherCa.IssueServerCertificate("localhost"), [](const auto&) { return Reply{}; });
        ASSERT_TRUE(server.Listen());
        PointHostsAt(server.BaseUrl());
        CountingListener listener;
        SendAndSettle(UrlMaker::SendText(), &listener);
        EXPECT_EQ(listener.outcomes, std::vector<std::string>{"error:a0001006"}) << "certificate: not retryable";
        // The TLS handshake fails before any HTTP is exchanged, so the server has no request to
        // record.
        EXPECT_TRUE(server.Requests().empty());
    }
    {
        LoopbackHttpsServer server(m_certificate, [](const auto&) {
            Reply reply;
            reply.action = Reply::Action::Stall;
            return reply;
        });
        ASSERT_TRUE(server.Listen());
        PointHostsAt(server.BaseUrl());
        CountingListener listener;
        // SendAndSettle is of no use here: it would wait for an end that comes only after the
        // clock has been moved.
        ASSERT_TRUE(NetworkManager::GetInstance()->SendGetData(UrlMaker::GetRecentMessages(), &listener));
        ASSERT_TRUE(pal::test::RunUntil([&] { return server.Requests().size() == 1; }, 10000));
        (void)pal::test::RunUntilIdle(300);
        // A server that stays silent for a short while must not end the request early.
        EXPECT_EQ(NetworkManager::GetInstance()->GetNumberOfConnections(), 1);
        // Moves the test clock by the whole inactivity limit, so the time-out is reached without
        // waiting for it in real time. The clock may move only once the server has the request, or
        // another phase would be timed.
        pal::test::AdvanceClock(pal::net::http::HttpTransaction::INACTIVITY_TIMEOUT_MS);
        ASSERT_TRUE(pal::test::RunUntil([&] { return !listener.outcomes.empty(); }, 5000));
        ASSERT_TRUE(pal::test::RunUntilIdle());
        EXPECT_EQ(listener.outcomes, std::vector<std::string>{"error:a0000bb9"}) << "time-out: retryable";
        EXPECT_EQ(NetworkManager::GetInstance()->GetNumberOfConnections(), 0);
    }
}

TEST_F(NetworkManagerTest, TheTokenPlaceholderIsFilledAtSendTime)
{
    LoopbackHttpsServer server(m_certificate, [](const auto&) { return Respond(200, "{}"); });
    ASSERT_TRUE(server.Listen());
    PointHostsAt(server.BaseUrl());
    TolvoApi* api = TolvoApi::GetInstance();

    // Built while no token exists, so it holds a placeholder. The same object is sent three times
    // and must stay unchanged: the token is put in for the sending, giving first nothing, then
    // ab12, then cd34.
    const UrlnHost queued = UrlMaker::SendText();
    CountingListener first;
    SendAndSettle(queued, &first);  // no token anywhere yet
    // Goes to the configuration and not to the API object, which shows that the stored token is
    // used when the API object has none.
    ASSERT_TRUE(TolvoConfiguration::GetInstance()->SetAttributeValue(CONFIGURATION_ACCESS_TOKEN, String("ab12")) ==
                E_SUCCESS);
    CountingListener second;
    SendAndSettle(queued, &second);  // the stored copy
    // A token is known by now, so it is written into the URL at once and there is no placeholder
    // left for cd34 to fill.
    const UrlnHost builtEarly = UrlMaker::GetRecentMessages();
    api->SetAccessToken(String("cd34"));
    CountingListener third, fourth;
    SendAndSettle(queued, &third);       // the newest token
    SendAndSettle(builtEarly, &fourth);  // keeps the token it was built with

    ASSERT_EQ(server.Requests().size(), 4u);
    const auto tokenOf = [&](int i) {
        const std::string& target = server.Requests()[static_cast<std::size_t>(i)].target;
        // 13 is the length of "access_token=". The rest of the target is taken as the token, so
        // this needs the token to be the last parameter.
        return target.substr(target.find("access_token=") + 13);
    };
    EXPECT_EQ(tokenOf(0), "");
    EXPECT_EQ(tokenOf(1), "ab12");
    EXPECT_EQ(tokenOf(2), "cd34");
    EXPECT_EQ(tokenOf(3), "ab12");
}

TEST_F(NetworkManagerTest, PostsSendTheDataNotTheBuffersCapacity)
{
    LoopbackHttpsServer server(m_certificate, [](const auto&) { return Respond(200, R"({"status":1})"); });
    ASSERT_TRUE(server.Listen());
    PointHostsAt(server.BaseUrl());
    pal::base::ByteBuffer body;
    // The capacity is larger than the 40 bytes of JSON, so sending by capacity would give a
    // Content-Length of 100. The uneven spaces in the text show that the body goes out byte for
    // byte and is not rewritten.
    body.Construct(100);
    const std::string json = R"({"to_number":"+1","text":"hi","seq": 5 })";
    body.SetArray(reinterpret_cast<const pal::base::byte*>(json.data()), 0, static_cast<int>(json.size()));
    body.Flip();
    CountingListener raw;
    ASSERT_TRUE(NetworkManager::GetInstance()->SendPostData(UrlMaker::SendText(), &body, &raw));
    EXPECT_EQ(body.GetLimit(), static_cast<int>(json.size())) << "the body stays the caller's, untouched";

    auto* entity = new pal::net::http::HttpMultipartEntity();
    ASSERT_EQ(entity->Construct(String("xxxxxxxxxxxxx")), E_SUCCESS);
    // Four bytes, which is where the filesize=4 expected in the upload's URL comes from.
    const auto jpeg = MakeBuffer("\xff\xd8\xff\xd9");
    ASSERT_EQ(entity->AddFilePartByBuffer(String("file"), String("/IMG_0001.jpg"), *jpeg), E_SUCCESS);
    CountingListener multipart;
    ASSERT_TRUE(NetworkManager::GetInstance()->SendPostData(
        UrlMaker::UploadFile(*jpeg, TolvoApi::GetInstance()->GetUdid(), 3, String("jpg")), entity, &multipart));
    ASSERT_TRUE(pal::test::RunUntil([] { return NetworkManager::GetInstance()->GetNumberOfConnections() == 0; }, 10000));
    ASSERT_TRUE(pal::test::RunUntilIdle());

    ASSERT_EQ(server.Requests().size(), 2u);
    // Both posts are open at the same time and may arrive in either order, so the JSON one is
    // recognised by its method and body, not by its place.
    const auto& post = server.Requests()[0].method == "POST" && server.Requests()[0].body == json
                           ? server.Requests()[0]
                           : server.Requests()[1];
    EXPECT_EQ(post.body, json);
    EXPECT_EQ(post.Header("Content-Type"), "application/json");
    EXPECT_EQ(post.Header("Content-Length"), std::to_string(json.size()));
    // An Expect header would let the client wait for an interim answer before it sends the body.
    EXPECT_FALSE(post.HasHeader("Expect"));
    // The upload is whichever of the two entries post does not refer to.
    const auto& upload = &post == &server.Requests()[0] ? server.Requests()[1] : server.Requests()[0];
    EXPECT_EQ(upload.Header("Content-Type"), "multipart/form-data; boundary=xxxxxxxxxxxxx");
    EXPECT_NE(upload.body.find("filename=\"/IMG_0001.jpg\""), std::string::npos);
    EXPECT_NE(upload.target.find("&filesize=4"), std::string::npos);
    EXPECT_EQ(raw.outcomes, std::vector<std::string>{R"(data:{"status":1})"});
    EXPECT_EQ(multipart.outcomes, std::vector<std::string>{R"(data:{"status":1})"});
}

TEST_F(NetworkManagerTest, ASubmissionFailureIsReportedBeforeTheCallReturns)
{
    // No server is needed, as the submission is made to fail before a connection is tried.
    PointHostsAt("https://localhost:1");
    bool inside = false;
    CountingListener listener;
    listener.insideCall = &inside;
    pal::test::FailNextHttpSubmit(E_FAILURE);
    // The flag is true just for the length of the call, so calledInsideCall tells an outcome
    // delivered within it from one that came later through the event loop.
    inside = true;
    EXPECT_FALSE(NetworkManager::GetInstance()->SendGetData(UrlMaker::SendText(), &listener));
    inside = false;
    // On false the listener has already had its outcome. A caller must not report the failure
    // again, and a listener that deletes itself is gone by the time the call returns.
    EXPECT_EQ(listener.outcomes, std::vector<std::string>{"error:a0000961"});
    EXPECT_TRUE(listener.calledInsideCall);

    // The entity is the transport's in every case (LeakSanitizer checks it is released).
    auto* entity = new pal::net::http::HttpMultipartEntity();
    ASSERT_EQ(entity->Construct(String("xxxxxxxxxxxxx")), E_SUCCESS);
    // Fails at an earlier step than the submission above, yet the listener must see the same code.
    pal::test::FailNextHttpSessionConstruct(E_FAILURE);
    CountingListener second;
    EXPECT_FALSE(NetworkManager::GetInstance()->SendPostData(UrlMaker::SendText(), entity, &second));
    EXPECT_EQ(second.outcomes, std::vector<std::string>{"error:a0000961"});
    // A failed start must not leave a request counted as open, or a sender that limits its open
    // requests would be held back for good.
    EXPECT_EQ(NetworkManager::GetInstance()->GetNumberOfConnections(), 0);
}

TEST_F(NetworkManagerTest, CancelledAndAbandonedRequestsCallNobody)
{
    LoopbackHttpsServer server(m_certificate, [](const auto&) { return Respond(200, "{}"); });
    ASSERT_TRUE(server.Listen());
    PointHostsAt(server.BaseUrl());
    NetworkManager* manager = NetworkManager::GetInstance();

    // Declared outside the listener because it is read after the listener has been deleted.
    std::vector<std::string> log;
    auto* cancelled = new SelfDeletingListener(log);
    ASSERT_TRUE(manager->SendGetData(UrlMaker::SendMedia(), cancelled));
    CountingListener other;
    ASSERT_TRUE(manager->SendGetData(UrlMaker::SendText(), &other));
    EXPECT_EQ(manager->GetNumberOfConnections(), 2);
    manager->CancelSendMedia(cancelled);  // deleted at once (ASan would see a later call)
    EXPECT_EQ(manager->GetNumberOfConnections(), 1);
    // Both requests are expected at the server: cancelling cuts off the listener but does not keep
    // the request from being sent.
    ASSERT_TRUE(pal::test::RunUntil([&] { return server.Requests().size() == 2 && !other.outcomes.empty(); }, 10000));
    ASSERT_TRUE(pal::test::RunUntilIdle());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(manager->GetNumberOfConnections(), 0);

    // Lives on the stack, so destroying the transport must neither delete it nor call it.
    // CancelSendMedia, in contrast, deletes the listener it is given.
    CountingListener abandoned;
    ASSERT_TRUE(manager->SendGetData(UrlMaker::SendText(), &abandoned));
    NetworkManager::DestroyInstance();
    // With the transport gone, the loop is run once more so that a leftover callback would reach
    // the listener while the test can still see it.
    ASSERT_TRUE(pal::test::RunUntilIdle());
    EXPECT_TRUE(abandoned.outcomes.empty());
}

TEST_F(NetworkManagerTest, ListenersMaySendAgainFromTheirOwnOutcome)
{
    int served = 0;
    // The first request is answered with 500 and later ones with 200, so the retry ends
    // differently from the attempt that caused it.
    LoopbackHttpsServer server(m_certificate, [&served](const auto&) {
        ++served;
        return served == 1 ? Respond(500, "") : Respond(200, "{}");
    });
    ASSERT_TRUE(server.Listen());
    PointHostsAt(server.BaseUrl());
    std::vector<std::string> log;
    // The first listener resends from its error callback, after deleting itself.
    auto* retrying = new SelfDeletingListener(log, [&log] {
        // Captures the log and not the listener, which no longer exists when this runs. The new
        // request is started while the manager is still delivering the first outcome.
        NetworkManager::GetInstance()->SendGetData(UrlMaker::SendText(), new SelfDeletingListener(log));
    });
    ASSERT_TRUE(NetworkManager::GetInstance()->SendGetData(UrlMaker::SendText(), retrying));
    // Waits for two log entries and not for zero open requests, since the count is already zero
    // between the first outcome and the resend.
    ASSERT_TRUE(pal::test::RunUntil([&] { return log.size() == 2; }, 10000));
    ASSERT_TRUE(pal::test::RunUntilIdle());
    EXPECT_EQ(log, (std::vector<std::string>{"error:" + std::to_string(0xA0000961UL), "data:{}"}));
    EXPECT_EQ(NetworkManager::GetInstance()->GetNumberOfConnections(), 0);
}

TEST_F(NetworkManagerTest, NoSecretReachesTheLog)
{
    // Created before the server, the settings and the API calls, so whatever they log is captured
    // as well.
    pal::test::LogCapture capture;
    LoopbackHttpsServer server(m_certificate, [](const auto&) { return Respond(500, "{}"); });
    ASSERT_TRUE(server.Listen());
    PointHostsAt(server.BaseUrl());
    SetSetting("developer.id", SECRET_DEVELOPER_ID);
    TolvoApi* api = TolvoApi::GetInstance();
    api->SetAccessToken(String(SECRET_TOKEN));
    api->SetDeviceKey(String(SECRET_DEVICE_KEY));
    // The URLs are built after the secrets were set, so they can contain them. The server answers
    // 500, which takes the requests through the error path too.
    for (const UrlnHost& url : {UrlMaker::Register(String("34"), String("ES"), String("600")), UrlMaker::Deactivate(),
                                UrlMaker::SendText(), UrlMaker::GetRecentMessages()}) {
        CountingListener listener;
        SendAndSettle(url, &listener);
    }
    CountingListener failing;
    // Adds a request that fails before it is sent, as this path may write log lines of its own.
    pal::test::FailNextHttpSubmit(E_FAILURE);
    EXPECT_FALSE(NetworkManager::GetInstance()->SendGetData(UrlMaker::SendText(), &failing));

    // Four URLs were sent in the loop; the failed submission does not reach the server.
    ASSERT_EQ(server.Requests().size(), 4u);
    // Guards against an empty success: the token has to be in a request that really went out, and
    // the capture has to contain request lines, before its absence from the log means anything.
    EXPECT_NE(server.Requests()[3].target.find(SECRET_TOKEN), std::string::npos) << "the token did go out";
    EXPECT_TRUE(capture.Contains("GET ")) << "requests are logged";
    for (const std::string& secret : {SECRET_TOKEN, SECRET_DEVICE_KEY, SECRET_DEVELOPER_ID}) {
        EXPECT_FALSE(capture.Contains(secret)) << secret;
    }
}

}  // namespace

// The engine sends one waiting request per outcome and keeps at most a few open: the request
// whose outcome is being delivered no longer counts, whether it succeeded or failed.
TEST_F(NetworkManagerTest, ARequestInItsOutcomeNoLongerCountsAsOpen)
{
    // The two statuses take the two callbacks: 200 ends in OnDataReceivedN and 500 in
    // OnNetworkError.
    for (const int status : {200, 500}) {
        LoopbackHttpsServer server(m_certificate, [status](const auto&) { return Respond(status, "{}"); });
        ASSERT_TRUE(server.Listen());
        PointHostsAt(server.BaseUrl());
        OpenCountListener first;
        OpenCountListener second;
        ASSERT_TRUE(NetworkManager::GetInstance()->SendGetData(UrlMaker::SendText(), &first));
        ASSERT_TRUE(NetworkManager::GetInstance()->SendGetData(UrlMaker::SendText(), &second));
        // The event loop has not run since the sends, so both requests are still open.
        ASSERT_EQ(NetworkManager::GetInstance()->GetNumberOfConnections(), 2);
        ASSERT_TRUE(pal::test::RunUntil(
            [&] { return !first.openDuringOutcome.empty() && !second.openDuringOutcome.empty(); }, 10000));
        ASSERT_TRUE(pal::test::RunUntilIdle());
        // Whichever ends first sees only the other; the last sees none.
        const int total = first.openDuringOutcome[0] + second.openDuringOutcome[0];
        // The first to end sees 1 and the other 0, in whichever order they finish. If a request
        // counted itself during its outcome, the sum would be 2 + 1 = 3.
        EXPECT_EQ(total, 1) << status;
        EXPECT_EQ(first.openDuringOutcome.size(), 1u) << status;
        EXPECT_EQ(second.openDuringOutcome.size(), 1u) << status;
        EXPECT_EQ(NetworkManager::GetInstance()->GetNumberOfConnections(), 0) << status;
    }
}
