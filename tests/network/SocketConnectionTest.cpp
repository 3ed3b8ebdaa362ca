// The streaming connection against a scripted TLS server on loopback, on virtual time: the exact
// requests, the challenge, the answers, the timers and every way the connection can be lost.
#include <memory>
#include <string>
#include <vector>

#include "NetworkFixture.h"
#include "StreamTestSupport.h"
#include "common/TolvoConfiguration.h"
#include "network/SocketConnection.h"
#include "network/TolvoApi.h"
#include "network/UrlMaker.h"
#include "pal/net/NetTestHooks.h"
#include "pal/test/Clock.h"
#include "pal/test/LogCapture.h"
#include "pal/test/ui/AppHarness.h"
#include "pal/test/ui/Ui.h"
#include "tls/LoopbackTlsServer.h"
#include "tls/TestCertificateAuthority.h"

using pal::base::String;
using tolvo::test::LoopbackTlsServer;
using tolvo::test::TestCertificateAuthority;

namespace {

// UDID, DEVICE_KEY, CHALLENGE and this key are the four inputs of ANSWER. Changing any of them
// means computing ANSWER again outside the code, since nothing here derives it.
const std::string DEVELOPER_KEY = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
const std::string UDID = "00112233445566778899aabbccddeeff00112233";
const std::string DEVICE_KEY = "deadbeefcafef00d";
const std::string CHALLENGE = "0102030405060708090a0b0c0d0e0f10";
// HMAC-SHA256(HMAC-SHA256(developer key, udid + device key), challenge), computed independently.
const std::string ANSWER = "32e0e55f7fb86054af1b98afa009e7dd3be0d83d1461ed4f8641dff32717ec31";
// The tests compare whole requests, current_time included, so they rely on the test clock starting
// at this second and moving on only through AdvanceClock.
const long long START_SECONDS = pal::test::TestDevice::DEFAULT_WALL_TIME_MS / 1000;
// Upper bound for one RunUntil. A passing wait ends as soon as its condition holds, so a larger
// value slows down only failing tests.
constexpr long long WAIT_MS = 10000;

// The request that carries no access token. It is compared byte for byte, so parameter and header
// order matter. The Host header comes from the stream_base_host setting and not from the loopback
// address really connected to, and gennum is the configuration value stored in SetUp.
std::string FirstRequest(long long seconds)
{
    return "GET /1/stream?udid=" + UDID + "&format=json&gennum=7&current_time=" + std::to_string(seconds) +
           " HTTP/1.1\r\nHost: api.test\r\nConnection: keep-alive\r\n\r\n";
}

// The request that follows a challenge. It differs from the first one by access_token, which
// stands between format and gennum.
std::string SecondRequest(long long seconds)
{
    return "GET /1/stream?udid=" + UDID + "&format=json&access_token=" + ANSWER + "&gennum=7&current_time=" +
           std::to_string(seconds) + " HTTP/1.1\r\nHost: api.test\r\nConnection: keep-alive\r\n\r\n";
}

// Moves on by one character after a match, so overlapping matches count too. The expected requests
// have no body, which makes the number of blank lines ("\r\n\r\n") the number of complete
// requests: a first and a second request in one buffer give 2.
int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The widget application must exist before the device.
struct WidgetApplicationFirst {
    WidgetApplicationFirst() { pal::test::ui::EnsureWidgetApplication(); }
};

// Base classes are constructed in the order listed, so WidgetApplicationFirst's constructor has
// run before NetworkFixture's begins. Swapping the two would break the order demanded above.
class SocketConnectionTest : public WidgetApplicationFirst, public NetworkFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_ca.IsValid()) << m_ca.Error();
        m_certificate = m_ca.IssueServerCertificate("localhost");
        // Makes the client accept certificates issued by m_ca. The setting is global to the
        // process, so TearDown empties it again.
        pal::test::SetTrustedCaBundle(m_ca.CaCertificatePath());
        // The event list outlives a single test. A leftover entry would end the wait in
        // Authenticate before the stream is confirmed.
        RecordedUserEvents().clear();
        ASSERT_EQ(pal::test::ui::AppHarness::Launch(RecordingApp::CreateInstance, {"tolvo"}), E_SUCCESS);
        // Selects the settings that start with "server.0.", the ones written here and in Serve.
        // The index is static and would otherwise keep whatever an earlier test left in it.
        UrlMaker::m_actualServer = 0;
        SetSetting("developer.key", DEVELOPER_KEY);
        SetSetting("server.0.stream_base_host", "api.test");
        TolvoApi* api = TolvoApi::GetInstance();
        // The UDID and the device key have to be in place before a challenge arrives, because the
        // expected ANSWER is computed from them.
        api->SetUdid(String(UDID));
        api->SetDeviceKey(String(DEVICE_KEY));
        // One consumer takes both roles, so conversation and contact messages land in a single
        // list and their relative order can be checked.
        api->SetConversationConsumer(&m_consumer);
        api->SetContactsConsumer(&m_consumer);
        ASSERT_EQ(TolvoConfiguration::GetInstance()->SetAttributeValue(CONFIGURATION_GENNUM, String("7")), E_SUCCESS);
    }
    void TearDown() override
    {
        // The connection goes first, while the consumers and the application it reports to still
        // exist. The consumers are then unregistered because TolvoApi is a singleton and would
        // keep pointers to m_consumer, which dies with the fixture.
        m_connection.reset();
        TolvoApi::GetInstance()->SetConversationConsumer(nullptr);
        TolvoApi::GetInstance()->SetContactsConsumer(nullptr);
        pal::test::ui::AppHarness::End();
        pal::test::SetTrustedCaBundle("");
    }

    // Has to run before Connect, since the port is known only after Listen and reaches the client
    // through the stream_host setting. It uses EXPECT because ASSERT cannot be used in a function
    // that returns a value. The caller owns the server.
    std::unique_ptr<LoopbackTlsServer> Serve(const TestCertificateAuthority::ServerCertificate& certificate)
    {
        auto server = std::make_unique<LoopbackTlsServer>(certificate);
        EXPECT_TRUE(server->Listen());
        SetSetting("server.0.stream_host", "localhost:" + std::to_string(server->Port()));
        return server;
    }

    // Returns once a complete first request has arrived. The wait accepts more than one, so a
    // duplicate request shows up in the caller's exact comparison and not as a timeout. A failed
    // ASSERT in a helper like this leaves the helper but not the test that called it.
    void Connect(LoopbackTlsServer& server)
    {
        m_connection = std::make_unique<SocketConnection>();
        m_connection->ConnectToStreamServer();
        ASSERT_TRUE(pal::test::RunUntil([&] { return Count(server.Received(), "\r\n\r\n") >= 1; }, WAIT_MS));
    }

    // Sends bytes and waits until the connection has handled them: a delivery notice sent after
    // them reaches the consumer only once everything before it was read.
    void SendAndSettle(LoopbackTlsServer& server, const std::string& bytes)
    {
        // Each call uses a new number, the first being 1001, so the consumer entry to wait for is
        // "delivered:1001". A marker from an earlier call can therefore never satisfy the wait.
        const std::string token = std::to_string(++m_markers);
        // The notice travels in the same Send, as a chunk of its own behind the bytes under test,
        // so it also shows that the connection is still open and in step after reading them.
        server.Send(bytes + Chunk(R"({"message_delivered":{"message_seq":0,"message_token":)" + token +
                                  R"(,"time_delivered":0}})"));
        const std::string marker = "delivered:" + token;
        ASSERT_TRUE(pal::test::RunUntil(
            [&] { return !m_consumer.calls.empty() && m_consumer.calls.back() == marker; }, WAIT_MS));
        // Takes the marker out again, so tests see just the calls their own bytes caused. The idle
        // run that follows lets work still queued on the loop finish before the caller checks
        // anything.
        m_consumer.calls.pop_back();
        ASSERT_TRUE(pal::test::RunUntilIdle());
    }

    // Connects, answers the challenge and confirms the stream.
    void Authenticate(LoopbackTlsServer& server)
    {
        Connect(server);
        SendAndSettle(server, ResponseHeader(200, "OK") + Chunk(R"({"challenge":")" + CHALLENGE + "\"}"));
        // Waits for 2 because the first request is still in the buffer; nothing has been cleared
        // since Connect.
        ASSERT_TRUE(pal::test::RunUntil([&] { return Count(server.Received(), "\r\n\r\n") == 2; }, WAIT_MS));
        SendAndSettle(server, ResponseHeader(200, "OK") + Chunk(R"({"status":0})"));
        // The confirmation event stays in the list, so a test that checks events afterwards clears
        // them first. The server's buffer is emptied below, which lets later request counts start
        // from zero.
        ASSERT_TRUE(pal::test::RunUntil([] { return !RecordedUserEvents().empty(); }, WAIT_MS));
        server.ClearReceived();
    }

    TestCertificateAuthority m_ca;
    TestCertificateAuthority::ServerCertificate m_certificate;
    RecordingStreamConsumer m_consumer;
    std::unique_ptr<SocketConnection> m_connection;
    // Base of the marker tokens in SendAndSettle, kept apart from the tokens the tests send
    // themselves, such as 333.
    int m_markers = 1000;
};

TEST_F(SocketConnectionTest, HandshakeSendsTheExactRequestsAndStoresTheAnswerAsToken)
{
    // Starts before the connection is made, so the search for secrets at the end covers the log of
    // the whole handshake.
    pal::test::LogCapture capture;
    auto server = Serve(m_certificate);
    Connect(*server);
    // Comparing the whole buffer, not just searching it, also catches an additional request or
    // stray bytes.
    EXPECT_EQ(server->Received(), FirstRequest(START_SECONDS)) << "one first request per connection";
    EXPECT_EQ(m_connection->GetState(), SocketConnection::STATE_CONNECTED);

    SendAndSettle(*server, ResponseHeader(200, "OK") + Chunk(R"({"challenge":")" + CHALLENGE + "\"}"));
    ASSERT_TRUE(pal::test::RunUntil([&] { return Count(server->Received(), "\r\n\r\n") == 2; }, WAIT_MS));
    EXPECT_EQ(server->Received(), FirstRequest(START_SECONDS) + SecondRequest(START_SECONDS));
    // The answer is checked in two places, the running TolvoApi and the stored configuration,
    // since either could be updated without the other.
    EXPECT_EQ(TolvoApi::GetInstance()->GetAccessToken().ToStdString(), ANSWER);
    EXPECT_EQ(TolvoConfiguration::GetInstance()->GetAttributeValue(CONFIGURATION_ACCESS_TOKEN).ToStdString(), ANSWER);
    // Sending the answer does not finish the handshake. The state changes to STATE_STREAMING with
    // the service's confirmation below.
    EXPECT_EQ(m_connection->GetState(), SocketConnection::STATE_AUTHENTICATING);

    SendAndSettle(*server, ResponseHeader(200, "OK") + Chunk(R"({"status":0,"should_share_address_book":true})"));
    ASSERT_TRUE(pal::test::RunUntil([] { return !RecordedUserEvents().empty(); }, WAIT_MS));
    // The part after the colon reflects should_share_address_book. A confirmation without that
    // member is recorded as plain "1", as the table in the next test shows.
    EXPECT_EQ(RecordedUserEvents(), std::vector<std::string>{"1:true"});
    EXPECT_EQ(m_connection->GetState(), SocketConnection::STATE_STREAMING);

    for (const std::string& secret : {ANSWER, DEVICE_KEY, DEVELOPER_KEY}) {
        EXPECT_FALSE(capture.Contains(secret)) << secret;
    }
}

TEST_F(SocketConnectionTest, AnswersToARequestAreHandledAsTheirKindSays)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> events;
        // True where the answer must make the client send the request with the access token.
        bool secondRequest;
    };
    // All cases run on one connection, so each also shows that the answer before it, even a
    // refusal or broken JSON, did not end the stream. The challenge has to stay last: it replaces
    // the access token, while the cases before it check that the old one is kept.
    const std::vector<Case> cases = {
        {"empty body", ResponseHeader(200, "OK") + "0\r\n\r\n", {"1"}, false},
        {"confirmation", ResponseHeader(200, "OK") + Chunk(R"({"status":0})"), {"1"}, false},
        {"asks for the address book", ResponseHeader(200, "OK") + Chunk(R"({"should_share_address_book":1})"),
         {"1:true"}, false},
        {"revoked", ResponseHeader(200, "OK") + Chunk(R"({"reply":14})"), {"2"}, false},
        {"reply without a four", ResponseHeader(200, "OK") + Chunk(R"({"reply":"ok"})"), {}, false},
        {"refused", ResponseHeader(401, "Unauthorized") + Chunk(R"({"status":-100})"), {}, false},
        {"error page", ResponseHeader(500, "Oops") + Chunk("<html>") , {}, false},
        {"short body", ResponseHeader(204, "No Content") + "0\r\n\r\n", {}, false},
        {"challenge of another type", ResponseHeader(200, "OK") + Chunk(R"({"challenge":5})"), {}, false},
        {"challenge that is no hex", ResponseHeader(200, "OK") + Chunk(R"({"challenge":"zz"})"), {}, false},
        {"not JSON", ResponseHeader(200, "OK") + Chunk("{oops"), {}, false},
        {"challenge", ResponseHeader(200, "OK") + Chunk(R"({"challenge":")" + CHALLENGE + "\"}"), {}, true},
    };
    auto server = Serve(m_certificate);
    Connect(*server);
    // Set after Connect, as a value no case could produce, so any change made by an answer is
    // noticed.
    TolvoApi::GetInstance()->SetAccessToken(String("0ld70ken"));
    pal::test::LogCapture capture;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordedUserEvents().clear();
        server->ClearReceived();
        SendAndSettle(*server, c.bytes);
        if (c.secondRequest) {
            ASSERT_TRUE(pal::test::RunUntil([&] { return Count(server->Received(), "\r\n\r\n") == 1; }, WAIT_MS));
            EXPECT_EQ(server->Received(), SecondRequest(START_SECONDS));
        } else {
            // SendAndSettle has already waited for the answer to be handled, so an empty buffer
            // here means no request was made, not that one is still to come.
            EXPECT_EQ(server->Received(), "");
            EXPECT_EQ(TolvoApi::GetInstance()->GetAccessToken().ToStdString(), "0ld70ken") << "the token is kept";
        }
        EXPECT_EQ(RecordedUserEvents(), c.events);
    }
    // Several of the cases cause neither an event nor a request; the log is where their handling
    // becomes visible.
    EXPECT_TRUE(capture.Contains("REST_STATUS_NO_ACCESS_TOKEN"));
    EXPECT_TRUE(capture.Contains("Request Fail Http Response[500]"));
    EXPECT_TRUE(capture.Contains("Content Data: Error unknown"));
}

TEST_F(SocketConnectionTest, StreamMessagesReachTheirConsumers)
{
    auto server = Serve(m_certificate);
    Authenticate(*server);
    // Drops the confirmation recorded by Authenticate, so the last check covers the stream
    // messages alone.
    RecordedUserEvents().clear();
    const std::string head = R"({"message_received":{"bucket_name":"b","download_id":"7","thumbnail":")";
    // 7010 characters, cut below at 4000 and 4010. The middle chunk is then exactly "1212121212",
    // text that a reader out of step could take for a chunk size line.
    const std::string thumbnail = std::string(4000, 'A') + "1212121212" + std::string(3000, 'F');
    const std::string tail = R"(","flags":0,"message_seq":3,"message_token":333,"message_type":3,"phone_number":"34600111222","text":"","time_sent":0}})";
    // Seven messages in nine chunks: the single space is a ping without a consumer call, and the
    // picture takes three chunks but must arrive as one message.
    const std::string bytes =
        Chunk(ReadFixture("message_delivered.json")) + Chunk(" ") + Chunk(ReadFixture("message_received_text.json")) +
        Chunk(ReadFixture("user_is_typing.json")) + Chunk(ReadFixture("registered_numbers.json")) +
        Chunk(ReadFixture("unregistered_numbers.json")) + Chunk(ReadFixture("system_message_received.json")) +
        // a picture split inside its thumbnail, the middle chunk pure hex
        Chunk(head + thumbnail.substr(0, 4000)) + Chunk(thumbnail.substr(4000, 10)) +
        Chunk(thumbnail.substr(4010) + tail);
    SendAndSettle(*server, bytes);
    ASSERT_TRUE(pal::test::RunUntil([&] { return m_consumer.calls.size() >= 7; }, WAIT_MS));
    // The first two tokens are too large for a double, which is exact for integers up to 2^53. One
    // is the largest signed 64-bit value. Parsing them as floating point would change their digits
    // and fail here.
    EXPECT_EQ(m_consumer.calls,
              (std::vector<std::string>{"delivered:9223372036854775807", "received:1234567890123456789",
                                        "typing:on:34600111222", "registered:34600111222:34600333444",
                                        "unregistered:34600111222:34600333444", "system:77", "received:333"}));
    EXPECT_EQ(m_consumer.lastThumbnail, thumbnail) << "the thumbnail arrives whole, without framing";
    EXPECT_TRUE(RecordedUserEvents().empty()) << "stream messages are no answers";
}

TEST_F(SocketConnectionTest, TheFirstRequestIsRepeatedEveryTwentySeconds)
{
    auto server = Serve(m_certificate);
    Authenticate(*server);
    // Stops one millisecond short of the interval, expects silence, then adds the last one. The
    // rounds expect current_time to be 20, 40 and 60 seconds after the start. Each request is
    // answered before the next round, because unanswered ones make the client give up the
    // connection.
    for (int round = 1; round <= 3; ++round) {
        pal::test::AdvanceClock(SocketConnection::RESEND_INTERVAL_MS - 1);
        (void)pal::test::RunUntilIdle(200);
        EXPECT_EQ(server->Received(), "") << round;
        pal::test::AdvanceClock(1);
        ASSERT_TRUE(pal::test::RunUntil([&] { return !server->Received().empty(); }, WAIT_MS));
        ASSERT_TRUE(pal::test::RunUntil([&] { return Count(server->Received(), "\r\n\r\n") == 1; }, WAIT_MS));
        EXPECT_EQ(server->Received(), FirstRequest(START_SECONDS + 20LL * round));
        server->ClearReceived();
        SendAndSettle(*server, ResponseHeader(200, "OK") + Chunk(R"({"status":0})"));  // answered
    }
    EXPECT_EQ(server->AcceptedCount(), 1) << "a working stream is never replaced";
}

TEST_F(SocketConnectionTest, ALostConnectionIsReopenedTenSecondsLater)
{
    auto server = Serve(m_certificate);
    struct Loss {
        const char* name;
        std::function<void()> cause;
    };
    // Each cause must bring the connection to STATE_WAITING by a different route: the peer's
    // close, a failing read, or silence.
    const std::vector<Loss> losses = {
        {"peer closed", [&] { server->CloseClient(); }},
        {"receive error",
         [&] {
             // The injected error takes effect at the next receive, so the server sends a ping to
             // give the client something to read.
             pal::test::FailNextSocketReceive(E_IO);
             server->Send(Chunk(" "));
         }},
        {"no answers",
         [&] {
             // The requests go out unanswered; the next round gives up on the connection.
             for (int i = 0; i <= SocketConnection::MAX_UNANSWERED_REQUESTS; ++i) {
                 pal::test::AdvanceClock(SocketConnection::RESEND_INTERVAL_MS);
                 (void)pal::test::RunUntilIdle(200);
             }
         }},
    };
    // Each loss uses up two connections, the one that gets lost and its replacement, so the three
    // passes start with 1, 3 and 5 accepted connections.
    int accepted = 0;
    for (const Loss& loss : losses) {
        SCOPED_TRACE(loss.name);
        if (!m_connection) {
            Authenticate(*server);
        }
        ++accepted;
        ASSERT_EQ(server->AcceptedCount(), accepted);
        loss.cause();
        ASSERT_TRUE(pal::test::RunUntil([&] { return m_connection->GetState() == SocketConnection::STATE_WAITING; },
                                        WAIT_MS));
        // Requests sent before the loss, such as the unanswered ones, must not be counted as the
        // request of the new connection.
        server->ClearReceived();
        pal::test::AdvanceClock(SocketConnection::RECONNECT_INTERVAL_MS - 1);
        (void)pal::test::RunUntilIdle(200);
        EXPECT_EQ(server->AcceptedCount(), accepted);
        pal::test::AdvanceClock(1);
        ASSERT_TRUE(pal::test::RunUntil([&] { return Count(server->Received(), "\r\n\r\n") == 1; }, WAIT_MS));
        EXPECT_EQ(server->AcceptedCount(), accepted + 1);
        EXPECT_EQ(Count(server->Received(), "GET "), 1) << "one first request per connection";
        server->ClearReceived();
        // Makes the next pass start from a fresh, authenticated connection. The received bytes are
        // cleared first because Connect and Authenticate count requests from zero.
        m_connection.reset();
        ++accepted;
    }
}

TEST_F(SocketConnectionTest, ACertificateForAnotherHostIsRefusedAndRetried)
{
    // The issuer is the CA the client trusts, so the host name, which is not "localhost", is what
    // the client has to object to.
    auto server = Serve(m_ca.IssueServerCertificate("stream.elsewhere.example", false));
    m_connection = std::make_unique<SocketConnection>();
    m_connection->ConnectToStreamServer();
    // Both conditions are needed: the TCP connection is accepted, and the client still drops back
    // to waiting when the TLS handshake fails.
    ASSERT_TRUE(pal::test::RunUntil([&] { return server->AcceptedCount() == 1 &&
                                                 m_connection->GetState() == SocketConnection::STATE_WAITING; },
                                    WAIT_MS));
    EXPECT_EQ(server->Received(), "") << "nothing is sent to an unverified server";
    pal::test::AdvanceClock(SocketConnection::RECONNECT_INTERVAL_MS);
    ASSERT_TRUE(pal::test::RunUntil([&] { return server->AcceptedCount() == 2; }, WAIT_MS));
    EXPECT_EQ(server->Received(), "");
}

TEST_F(SocketConnectionTest, AnEmptyReadAsksTheEngineToPoll)
{
    auto server = Serve(m_certificate);
    Authenticate(*server);
    // Unlike E_IO in the loss test, E_WOULD_BLOCK must not cost the connection: the consumer is
    // asked to poll and the state stays STATE_STREAMING. The ping sent next is what triggers the
    // receive.
    pal::test::FailNextSocketReceive(E_WOULD_BLOCK);
    server->Send(Chunk(" "));
    ASSERT_TRUE(pal::test::RunUntil([&] { return !m_consumer.calls.empty(); }, WAIT_MS));
    EXPECT_EQ(m_consumer.calls.front(), "poll");
    EXPECT_EQ(m_connection->GetState(), SocketConnection::STATE_STREAMING);
}

TEST_F(SocketConnectionTest, AnUnknownHostIsTriedSixTimesThenEveryTenSeconds)
{
    pal::test::LogCapture capture;
    // The top-level domain "invalid" is reserved and never resolves, so the lookup fails on any
    // network.
    SetSetting("server.0.stream_host", "no-such-host.invalid:443");
    m_connection = std::make_unique<SocketConnection>();
    m_connection->ConnectToStreamServer();
    ASSERT_TRUE(pal::test::RunUntil([&] { return m_connection->GetState() == SocketConnection::STATE_WAITING; },
                                    20000));
    EXPECT_EQ(capture.Count("DNS failed"), SocketConnection::MAX_DNS_ATTEMPTS);
    pal::test::AdvanceClock(SocketConnection::RECONNECT_INTERVAL_MS);
    // The six attempts of the first round plus a single one after the reconnect interval make 7. A
    // second full round would give 12.
    ASSERT_TRUE(pal::test::RunUntil([&] { return capture.Count("DNS failed") == 7; }, 20000));
    EXPECT_TRUE(capture.Contains("Reconnecting: GetHostByName(no-such-host.invalid)"));
}

}  // namespace
