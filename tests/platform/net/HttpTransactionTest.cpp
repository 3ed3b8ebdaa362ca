// HTTP transactions against a real HTTPS server on loopback.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pal/base/collection/IEnumerator.h"
#include "pal/net/NetTestHooks.h"
#include "pal/net/http/HttpMultipartEntity.h"
#include "pal/net/http/HttpSession.h"
#include "pal/system/DeviceModel.h"
#include "pal/test/Clock.h"
#include "pal/test/TestDevice.h"
#include "tls/LoopbackHttpsServer.h"
#include "tls/LoopbackTlsServer.h"
#include "tls/TestCertificateAuthority.h"

using namespace pal;
using namespace pal::net::http;
using pal::base::ByteBuffer;
using pal::base::String;
using tolvo::test::LoopbackHttpsServer;
using tolvo::test::LoopbackTlsServer;
using tolvo::test::TestCertificateAuthority;

namespace {

using Reply = LoopbackHttpsServer::Reply;

// Records every event of one transaction as text, in order.
class RecordingListener : public IHttpTransactionEventListener {
public:
    // One entry per callback, such as "header:200", "read" or "completed". Tests compare the whole
    // list, so an extra, missing or misplaced callback shows up.
    std::vector<std::string> events;
    // Holds the body from the latest successful read and stays empty if there was none.
    std::string body;
    // Stays 0 until the header event; -1 means that event came without a response.
    int status = 0;
    // True just while the test helper Submit is inside the transaction's Submit call.
    bool insideSubmit = false;
    // Once set it is not cleared, so a single callback made from within Submit is still visible at
    // the end of the test.
    bool calledInsideSubmit = false;
    // Optional hook that lets a test act from inside a callback, for example to delete the
    // transaction.
    std::function<void(const std::string&)> onEvent;

    // The callbacks end by calling this. The event is stored before the hook runs, so the hook's
    // own event is already in the list.
    void Note(const std::string& e)
    {
        if (insideSubmit) calledInsideSubmit = true;
        events.push_back(e);
        // The hook may delete the transaction and the session. It therefore runs last, and the
        // callbacks must not touch either object after Note returns.
        if (onEvent) onEvent(e);
    }

    void OnTransactionReadyToRead(HttpSession&, HttpTransaction& t, int available) override
    {
        HttpResponse* response = t.GetResponse();
        if (response != nullptr) {
            // ReadBodyN hands over a new buffer, which the unique_ptr frees. Null is recorded as
            // "read:null", so a failed read cannot pass for an empty body.
            std::unique_ptr<ByteBuffer> b(response->ReadBodyN());
            // Copied by pointer and length because a body may contain zero bytes and need not end
            // in one.
            if (b) body.assign(reinterpret_cast<const char*>(b->GetPointer()), static_cast<std::size_t>(b->GetLimit()));
            if (b) {
                // The count announced by the callback must match what the read delivers, so the
                // body is expected to be complete at this point.
                EXPECT_EQ(available, b->GetLimit());
            }
            Note(b ? "read" : "read:null");
            return;
        }
        Note("read:noresponse");
    }
    void OnTransactionAborted(HttpSession&, HttpTransaction& t, result r) override
    {
        // An aborted transaction has no response to offer, not even a partial one.
        EXPECT_EQ(nullptr, t.GetResponse());
        Note("aborted:" + std::string(GetErrorMessage(r)));
    }
    // No expected list in these tests contains "write" or "cert", so either event makes a full
    // comparison fail.
    void OnTransactionReadyToWrite(HttpSession&, HttpTransaction&, int) override { Note("write"); }
    void OnTransactionHeaderCompleted(HttpSession&, HttpTransaction& t, int, bool) override
    {
        HttpResponse* response = t.GetResponse();
        // The status is taken from the response object and not from the callback's arguments,
        // which also shows that the response can be reached at this stage.
        status = response != nullptr ? response->GetHttpStatusCode() : -1;
        Note("header:" + std::to_string(status));
    }
    void OnTransactionCompleted(HttpSession&, HttpTransaction&) override { Note("completed"); }
    void OnTransactionCertVerificationRequiredN(HttpSession&, HttpTransaction&, String* cert) override
    {
        // The listener owns the string it is given and has to free it.
        delete cert;
        Note("cert");
    }
};

// Builds the same text that OnTransactionAborted records, so the tests can name a result code
// instead of repeating its message.
std::string Aborted(result r)
{
    return "aborted:" + std::string(GetErrorMessage(r));
}

// Gives each test its own certificate authority and a certificate for "localhost", the name under
// which the tests reach their servers.
class HttpTransactionTest : public ::testing::Test {
protected:
    // The authority has to be valid before it can issue anything. A failed ASSERT in SetUp makes
    // the framework skip the test body, so no test runs with half a setup.
    void SetUp() override
    {
        ASSERT_TRUE(m_ca.IsValid()) << m_ca.Error();
        m_certificate = m_ca.IssueServerCertificate("localhost");
        ASSERT_FALSE(m_certificate.certificatePath.empty()) << m_ca.Error();
        // Makes this authority the trusted one; without it the loopback servers' certificates
        // would be refused and the requests would abort.
        pal::test::SetTrustedCaBundle(m_ca.CaCertificatePath());
    }
    // Runs even when SetUp failed, so the next test does not inherit this test's bundle.
    void TearDown() override { pal::test::SetTrustedCaBundle(""); }

    // Members are destroyed in reverse order, so the transaction goes before the session that
    // opened it.
    struct Exchange {
        std::unique_ptr<HttpSession> session;
        std::unique_ptr<HttpTransaction> transaction;
        RecordingListener listener;
    };

    // Opens a session on baseUrl and a transaction for url; nothing is submitted yet.
    std::unique_ptr<Exchange> Open(const std::string& baseUrl, const std::string& url,
                                   NetHttpMethod method = NET_HTTP_METHOD_GET)
    {
        // Allocated on the heap so that the listener keeps its address when the exchange is
        // returned; the transaction is given a reference to it below.
        auto x = std::make_unique<Exchange>();
        x->session = std::make_unique<HttpSession>();
        // EXPECT is used in this function because ASSERT returns without a value, which does not
        // compile in a function that returns a pointer.
        EXPECT_EQ(E_SUCCESS, x->session->Construct(NET_HTTP_SESSION_MODE_PIPELINING, nullptr, String(baseUrl), nullptr,
                                                   NET_HTTP_COOKIE_FLAG_AUTOMATIC));
        // The caller owns what OpenTransactionN returns, so it goes straight into the unique_ptr.
        x->transaction.reset(x->session->OpenTransactionN());
        EXPECT_TRUE(x->transaction);
        EXPECT_EQ(E_SUCCESS, x->transaction->AddHttpTransactionListener(x->listener));
        EXPECT_EQ(E_SUCCESS, x->transaction->GetRequest()->SetMethod(method));
        EXPECT_EQ(E_SUCCESS, x->transaction->GetRequest()->SetUri(String(url)));
        return x;
    }

    // Raises insideSubmit for the length of the call, which lets Note detect a callback that
    // arrives before Submit has returned. Tests that expect a refusal call the transaction's
    // Submit directly, since this helper expects success.
    static void Submit(Exchange& x)
    {
        x.listener.insideSubmit = true;
        EXPECT_EQ(E_SUCCESS, x.transaction->Submit());
        x.listener.insideSubmit = false;
    }

    // Looks at the last event alone. The rfind call with position 0 tests for a prefix, so
    // "aborted:" matches whatever message follows it.
    static bool Ended(const Exchange& x)
    {
        return !x.listener.events.empty() &&
               (x.listener.events.back() == "completed" || x.listener.events.back().rfind("aborted:", 0) == 0);
    }

    // Declared first, so it is built before the other members and destroyed after them.
    pal::test::TestDevice m_device;
    TestCertificateAuthority m_ca;
    TestCertificateAuthority::ServerCertificate m_certificate;
};

}  // namespace

// Every kind of answer ends in exactly one of the two event sequences, never inside Submit.
TEST_F(HttpTransactionTest, OutcomeTable)
{
    struct Case {
        const char* name;
        Reply reply;
        std::vector<std::string> events;
        std::string body;
    };
    // A 302 without a body: it has to pass through the same events as a 200, with an empty read.
    Reply redirect;
    redirect.status = 302;
    redirect.reason = "Found";
    redirect.headers = {{"Location", "https://files.example/p/123.jpg"}};
    Reply badRequest;
    badRequest.status = 400;
    badRequest.reason = "Bad Request";
    badRequest.body = "{\"status\":-3}";
    Reply serverError;
    serverError.status = 500;
    serverError.reason = "Internal Server Error";
    serverError.body = "oops";
    // A default reply, which the table expects to arrive as status 200 with no body. The read
    // event comes even then.
    Reply empty;
    Reply ok;
    ok.body = "{\"status\":1,\"message_token\":123456789012345678}";
    Reply dropped;
    dropped.action = Reply::Action::Close;

    // An error status is still an answer, so 400 and 500 end in "completed" with their body
    // readable. The dropped connection is the one case here that ends in an abort, and it has
    // neither a header nor a read event.
    const Case cases[] = {
        {"200", ok, {"header:200", "read", "completed"}, ok.body},
        {"400", badRequest, {"header:400", "read", "completed"}, badRequest.body},
        {"302", redirect, {"header:302", "read", "completed"}, ""},
        {"500", serverError, {"header:500", "read", "completed"}, serverError.body},
        {"empty", empty, {"header:200", "read", "completed"}, ""},
        {"dropped", dropped, {Aborted(E_CONNECTION_FAILED)}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case keeps the request count below at 1. The handler refers to c,
        // which outlives the server within the iteration.
        LoopbackHttpsServer server(m_certificate, [&](const LoopbackHttpsServer::Request&) { return c.reply; });
        ASSERT_TRUE(server.Listen());
        auto x = Open(server.BaseUrl() + "/1/", server.BaseUrl() + "/1/send_text?format=json");
        Submit(*x);
        // Waits for the final event with an upper limit, so a lost callback fails the test instead
        // of hanging it.
        ASSERT_TRUE(pal::test::RunUntil([&] { return Ended(*x); }, 10000));
        // Lets leftover work run after the final event; a second ending or a late event would then
        // be in the list compared below.
        ASSERT_TRUE(pal::test::RunUntilIdle());
        EXPECT_EQ(c.events, x->listener.events);
        EXPECT_FALSE(x->listener.calledInsideSubmit);
        EXPECT_EQ(c.body, x->listener.body);
        EXPECT_EQ(1u, server.Requests().size());
        // An ended transaction no longer counts as active, although its object still exists.
        EXPECT_EQ(0, x->session->GetActiveTransactionCount());
    }
}

// A server that drops the connection without an answer may have acted on the request; only the
// application decides whether to send it again, so the layer sends it once and reports the drop.
TEST_F(HttpTransactionTest, DroppedConnectionIsNeverResent)
{
    struct Case {
        const char* name;
        NetHttpMethod method;
        std::string body;
    };
    // The empty POST is a case of its own because it skips WriteBody below and goes out with a
    // method but no body.
    const Case cases[] = {
        {"GET", NET_HTTP_METHOD_GET, ""},
        {"POST", NET_HTTP_METHOD_POST, "{\"to_number\":\"+34600111222\",\"text\":\"hi\"}"},
        {"empty POST", NET_HTTP_METHOD_POST, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpsServer server(m_certificate, [](const LoopbackHttpsServer::Request&) {
            Reply reply;
            reply.action = Reply::Action::Close;
            return reply;
        });
        ASSERT_TRUE(server.Listen());
        auto x = Open(server.BaseUrl(), server.BaseUrl() + "/1/send_text?format=json", c.method);
        if (!c.body.empty()) {
            ByteBuffer body;
            // The size is given twice, as the number of bytes to take and as the capacity, so the
            // buffer is exactly full.
            ASSERT_EQ(E_SUCCESS, body.Construct(reinterpret_cast<const pal::base::byte*>(c.body.data()), 0,
                                                static_cast<int>(c.body.size()), static_cast<int>(c.body.size())));
            ASSERT_EQ(E_SUCCESS, x->transaction->GetRequest()->WriteBody(body));
        }
        Submit(*x);
        ASSERT_TRUE(pal::test::RunUntil([&] { return Ended(*x); }, 10000));
        // A resend would reach the server after the drop was reported: an answered request on a
        // fresh session afterwards bounds the wait.
        server.SetHandler([](const LoopbackHttpsServer::Request&) { return Reply{}; });
        // The probe uses a session of its own, so its request cannot be mistaken for a retry by
        // the first one.
        auto probe = Open(server.BaseUrl(), server.BaseUrl() + "/1/probe");
        Submit(*probe);
        ASSERT_TRUE(pal::test::RunUntil([&] { return Ended(*probe); }, 10000));
        ASSERT_TRUE(pal::test::RunUntilIdle());
        EXPECT_EQ(std::vector<std::string>{Aborted(E_CONNECTION_FAILED)}, x->listener.events);
        EXPECT_FALSE(x->listener.calledInsideSubmit);
        EXPECT_EQ(0, x->session->GetActiveTransactionCount());
        std::vector<std::string> seen;
        // Flattens each request to method, target and body with blanks between them. A request
        // without a body therefore ends in a blank, as in "GET /1/probe ".
        for (const auto& r : server.Requests()) seen.push_back(r.method + " " + r.target + " " + r.body);
        const std::string method = c.method == NET_HTTP_METHOD_POST ? "POST" : "GET";
        // Exactly two entries in this order: the dropped request once, then the probe. A resend
        // would appear as a further entry.
        EXPECT_EQ((std::vector<std::string>{method + " /1/send_text?format=json " + c.body, "GET /1/probe "}), seen);
    }
}

TEST_F(HttpTransactionTest, RedirectIsNotFollowedAndCarriesItsLocation)
{
    // Redirects just the download address; other targets get a default reply.
    LoopbackHttpsServer server(m_certificate, [](const LoopbackHttpsServer::Request& r) {
        Reply reply;
        if (r.target.find("file_download") != std::string::npos) {
            reply.status = 302;
            reply.reason = "Found";
            // The address has no port, so it does not point back to this server. The status 302
            // checked below shows that the redirect itself was delivered.
            reply.headers = {{"Location", "https://localhost/picture.jpg"}};
        }
        return reply;
    });
    ASSERT_TRUE(server.Listen());
    auto x = Open(server.BaseUrl(), server.BaseUrl() + "/1/file_download?bucket=b&object_id=1&filetype=jpg");
    Submit(*x);
    ASSERT_TRUE(pal::test::RunUntil([&] { return Ended(*x); }, 10000));
    ASSERT_EQ(302, x->listener.status);
    // The response is still readable after the transaction has completed. The lower-case name also
    // checks that the lookup ignores case on received headers.
    std::unique_ptr<pal::base::collection::IEnumerator> values(
        x->transaction->GetResponse()->GetHeader()->GetFieldValuesN(String("location")));
    ASSERT_TRUE(values);
    // The enumerator starts before the first value, so one step is needed before GetCurrent.
    ASSERT_EQ(E_SUCCESS, values->MoveNext());
    EXPECT_EQ(String("https://localhost/picture.jpg"), *static_cast<String*>(values->GetCurrent()));
    EXPECT_EQ(1u, server.Requests().size());
}

TEST_F(HttpTransactionTest, UnreachableOrUntrustedServersAbortWithTheirCode)
{
    // SetUp made just m_ca trusted, so a certificate from this authority has the right host name
    // but an unknown issuer.
    TestCertificateAuthority otherCa("Another Test CA");
    ASSERT_TRUE(otherCa.IsValid()) << otherCa.Error();
    const auto foreign = otherCa.IssueServerCertificate("localhost");
    // The reverse case: issued by the trusted authority, but for a name other than the one
    // connected to, so the name check has to refuse it.
    const auto wrongName = m_ca.IssueServerCertificate("not-this-host.example", false);

    // A port nobody listens on: take one from a server that is gone.
    unsigned short closedPort = 0;
    {
        LoopbackHttpsServer gone(m_certificate);
        ASSERT_TRUE(gone.Listen());
        closedPort = gone.Port();
    }
    struct Case {
        const char* name;
        const TestCertificateAuthority::ServerCertificate* certificate;  // null: nothing listens
        result expected;
    };
    const Case cases[] = {
        {"refused", nullptr, E_CONNECTION_FAILED},
        {"certificate of another CA", &foreign, E_CERT_VERIFY_FAILED},
        {"certificate for another name", &wrongName, E_CERT_VERIFY_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<LoopbackHttpsServer> server;
        // Starts from the closed port; the cases with a certificate replace it with their own
        // server's address.
        std::string base = "https://localhost:" + std::to_string(closedPort);
        if (c.certificate != nullptr) {
            // Held by a pointer because the refused case has no server. It lives to the end of the
            // iteration, so its request list can still be checked.
            server = std::make_unique<LoopbackHttpsServer>(*c.certificate, [](const LoopbackHttpsServer::Request&) {
                return Reply{};
            });
            ASSERT_TRUE(server->Listen());
            base = server->BaseUrl();
        }
        auto x = Open(base, base + "/1/register?format=json");
        Submit(*x);
        ASSERT_TRUE(pal::test::RunUntil([&] { return Ended(*x); }, 10000));
        ASSERT_TRUE(pal::test::RunUntilIdle());
        // One abort and nothing before it: a failed connection must not produce a header or read
        // event.
        EXPECT_EQ(std::vector<std::string>{Aborted(c.expected)}, x->listener.events);
        EXPECT_FALSE(x->listener.calledInsideSubmit);
        if (server) {
            // The certificate is refused during the handshake, before the request is sent, so the
            // server must not have seen one.
            EXPECT_TRUE(server->Requests().empty());
        }
    }
}

// A server that takes the request and never answers: the inactivity limit ends it, on the
// application clock.
TEST_F(HttpTransactionTest, StalledReplyTimesOutAfterInactivityLimit)
{
    // The handler takes the request and stalls, which leaves the transaction waiting for a reply
    // that does not come.
    LoopbackHttpsServer server(m_certificate, [](const LoopbackHttpsServer::Request&) {
        Reply reply;
        reply.action = Reply::Action::Stall;
        return reply;
    });
    ASSERT_TRUE(server.Listen());
    auto x = Open(server.BaseUrl(), server.BaseUrl() + "/1/get_recent_messages?format=json");
    Submit(*x);
    // The network runs in real time while the limit runs on the application clock, so the request
    // must have arrived before the clock is moved.
    ASSERT_TRUE(pal::test::RunUntil([&] { return server.Requests().size() == 1; }, 10000));
    // Let the request's own progress events settle before moving the clock.
    (void)pal::test::RunUntilIdle(300);
    // Stops one millisecond short of the limit, where nothing may have happened yet. The further
    // step of 1 reaches the limit exactly.
    pal::test::AdvanceClock(HttpTransaction::INACTIVITY_TIMEOUT_MS - 1);
    EXPECT_TRUE(x->listener.events.empty());
    pal::test::AdvanceClock(1);
    ASSERT_TRUE(pal::test::RunUntil([&] { return Ended(*x); }, 2000));
    EXPECT_EQ(std::vector<std::string>{Aborted(E_TIMEOUT)}, x->listener.events);
    // Gives a second ending the chance to surface while the server still exists.
    ASSERT_TRUE(pal::test::RunUntilIdle());
}

// A server that accepts the connection but never completes the handshake: the connect limit.
TEST_F(HttpTransactionTest, StalledConnectTimesOutAfterConnectLimit)
{
    // This server takes TCP connections but does not speak TLS, so the client stays in the connect
    // phase and no request goes out.
    LoopbackTlsServer server(m_certificate, LoopbackTlsServer::Mode::TcpOnly);
    ASSERT_TRUE(server.Listen());
    const std::string base = "https://localhost:" + std::to_string(server.Port());
    auto x = Open(base, base + "/1/activate?format=json");
    Submit(*x);
    // Waits until the connection is accepted, so that the time-out falls into the handshake and
    // not before the attempt has begun.
    ASSERT_TRUE(pal::test::RunUntil([&] { return server.AcceptedCount() == 1; }, 10000));
    // Moves by the whole limit at once; unlike the inactivity test, the moment just before it is
    // not checked.
    pal::test::AdvanceClock(HttpTransaction::CONNECT_TIMEOUT_MS);
    ASSERT_TRUE(pal::test::RunUntil([&] { return Ended(*x); }, 2000));
    EXPECT_EQ(std::vector<std::string>{Aborted(E_TIMEOUT)}, x->listener.events);
}

TEST_F(HttpTransactionTest, JsonPostCarriesItsBodyAndTypeAndNoExpectOrCookie)
{
    LoopbackHttpsServer server(m_certificate, [](const LoopbackHttpsServer::Request&) {
        Reply reply;
        // The cookie is offered in each reply, so that the second round has something it could
        // wrongly send back.
        reply.headers = {{"Set-Cookie", "session=1"}};
        reply.body = "{\"status\":1}";
        return reply;
    });
    ASSERT_TRUE(server.Listen());
    // The blanks around the 7 and the two-byte é are deliberate: parsing and rewriting the JSON,
    // or changing its character set, would alter the bytes compared below.
    const std::string json = "{\"to_number\":\"+34600111222\",\"text\":\"caf\xC3\xA9\",\"seq\": 7 }";
    // The second round comes after a reply that set a cookie. Each round has its own session,
    // opened with the automatic cookie flag, and neither request may carry a Cookie header.
    for (int round = 0; round < 2; ++round) {
        auto x = Open(server.BaseUrl(), server.BaseUrl() + "/1/send_text?format=json&udid=abc", NET_HTTP_METHOD_POST);
        HttpRequest* request = x->transaction->GetRequest();
        ASSERT_EQ(E_SUCCESS, request->GetHeader()->AddField(String("Content-Type"), String("application/json")));
        // A wrong length from the caller must not cut or pad the body.
        ASSERT_EQ(E_SUCCESS, request->GetHeader()->AddField(String("Content-Length"), String("9999")));
        ByteBuffer body;
        ASSERT_EQ(E_SUCCESS, body.Construct(reinterpret_cast<const pal::base::byte*>(json.data()), 0,
                                            static_cast<int>(json.size()), static_cast<int>(json.size())));
        ASSERT_EQ(E_SUCCESS, request->WriteBody(body));
        Submit(*x);
        ASSERT_TRUE(pal::test::RunUntil([&] { return Ended(*x); }, 10000));
        EXPECT_EQ((std::vector<std::string>{"header:200", "read", "completed"}), x->listener.events);
    }
    // Checked with ASSERT so that the loop below cannot pass by having too few requests to look
    // at.
    ASSERT_EQ(2u, server.Requests().size());
    for (const auto& r : server.Requests()) {
        EXPECT_EQ("POST", r.method);
        EXPECT_EQ("/1/send_text?format=json&udid=abc", r.target);
        EXPECT_EQ(json, r.body);
        EXPECT_EQ("application/json", r.Header("Content-Type"));
        // The length is counted in bytes, so é counts as 2, and it replaces the 9999 given above.
        EXPECT_EQ(std::to_string(json.size()), r.Header("Content-Length"));
        // An Expect header would ask the server for a go-ahead before the body is sent, which
        // costs a further exchange.
        EXPECT_FALSE(r.HasHeader("Expect"));
        EXPECT_FALSE(r.HasHeader("Cookie"));
    }
}

TEST_F(HttpTransactionTest, RawPostWithoutTypeIsNotDeclaredAForm)
{
    LoopbackHttpsServer server(m_certificate, [](const LoopbackHttpsServer::Request&) { return Reply{}; });
    ASSERT_TRUE(server.Listen());
    auto x = Open(server.BaseUrl(), server.BaseUrl() + "/1/share_address_book", NET_HTTP_METHOD_POST);
    ByteBuffer body;
    // No Content-Type is added to this request, which is the condition under test.
    ASSERT_EQ(E_SUCCESS, body.Construct(reinterpret_cast<const pal::base::byte*>("{}"), 0, 2, 2));
    ASSERT_EQ(E_SUCCESS, x->transaction->GetRequest()->WriteBody(body));
    Submit(*x);
    ASSERT_TRUE(pal::test::RunUntil([&] { return Ended(*x); }, 10000));
    ASSERT_EQ(1u, server.Requests().size());
    // A form type would invite the server to split the body into fields; the neutral binary type
    // leaves it as raw bytes.
    EXPECT_EQ("application/octet-stream", server.Requests()[0].Header("Content-Type"));
    EXPECT_EQ("{}", server.Requests()[0].body);
}

TEST_F(HttpTransactionTest, MultipartBodyGoesOutByteForByte)
{
    LoopbackHttpsServer server(m_certificate, [](const LoopbackHttpsServer::Request&) {
        Reply reply;
        reply.body = "<reply><Status>1</Status><object_id>77</object_id></reply>";
        return reply;
    });
    ASSERT_TRUE(server.Listen());
    auto x = Open(server.BaseUrl(), server.BaseUrl() + "/1/file_upload?offset=0", NET_HTTP_METHOD_POST);
    HttpMultipartEntity entity;
    // Thirteen x characters, to be compared with the file content below.
    ASSERT_EQ(E_SUCCESS, entity.Construct(String("xxxxxxxxxxxxx")));
    // The length 18 is given explicitly because the fifth byte is zero, where a plain C string
    // would end after four. The data also contains a line end followed by --xx, which begins like
    // the delimiter but is too short to be it, and must pass through unchanged.
    const std::string jpeg("\xFF\xD8\xFF\xE0\x00\x10JFIF\r\n--xx\xFF\xD9", 18);
    ByteBuffer data;
    ASSERT_EQ(E_SUCCESS, data.Construct(reinterpret_cast<const pal::base::byte*>(jpeg.data()), 0,
                                        static_cast<int>(jpeg.size()), static_cast<int>(jpeg.size())));
    ASSERT_EQ(E_SUCCESS, entity.AddFilePartByBuffer(String("file"), String("/IMG_0001.jpg"), data));
    // The entity stays in scope until the exchange has ended. The test adds no Content-Type
    // itself, so the header checked below has to come from the entity.
    ASSERT_EQ(E_SUCCESS, x->transaction->GetRequest()->SetEntity(entity));
    Submit(*x);
    ASSERT_TRUE(pal::test::RunUntil([&] { return Ended(*x); }, 10000));

    // The file's own bytes sit between the part's blank line and the line end that belongs to the
    // closing delimiter.
    const std::string expected = "--xxxxxxxxxxxxx\r\n"
                                 "Content-Disposition: form-data; name=\"file\"; filename=\"/IMG_0001.jpg\"\r\n"
                                 "Content-Type: application/octet-stream\r\n"
                                 "\r\n" +
                                 jpeg +
                                 "\r\n"
                                 "--xxxxxxxxxxxxx--\r\n";
    ASSERT_EQ(1u, server.Requests().size());
    EXPECT_EQ(expected, server.Requests()[0].body);
    EXPECT_EQ("multipart/form-data; boundary=xxxxxxxxxxxxx", server.Requests()[0].Header("Content-Type"));
    // The length covers the delimiters and part headers as well as the 18 bytes of the file.
    EXPECT_EQ(std::to_string(expected.size()), server.Requests()[0].Header("Content-Length"));
}

TEST_F(HttpTransactionTest, RequestLineCarriesBlanksAndNonAsciiEncoded)
{
    LoopbackHttpsServer server(m_certificate, [](const LoopbackHttpsServer::Request&) { return Reply{}; });
    ASSERT_TRUE(server.Listen());
    // Mixes the three situations in one address: blanks to encode, a %2B the caller has already
    // encoded, and raw UTF-8 bytes.
    auto x = Open(server.BaseUrl(), server.BaseUrl() + "/1/register?device_type=Samsung Wave 3&n=%2B34&c=\xC3\xA9");
    Submit(*x);
    ASSERT_TRUE(pal::test::RunUntil([&] { return Ended(*x); }, 10000));
    ASSERT_EQ(1u, server.Requests().size());
    // Compares the target as the server received it, so the encoding is checked on the wire and
    // not just in GetUri.
    EXPECT_EQ("/1/register?device_type=Samsung%20Wave%203&n=%2B34&c=%C3%A9", server.Requests()[0].target);
}

// The listener may delete the transaction or the session from inside any callback.
TEST_F(HttpTransactionTest, DeletingFromInsideACallbackStopsTheEvents)
{
    LoopbackHttpsServer server(m_certificate, [](const LoopbackHttpsServer::Request&) {
        Reply reply;
        reply.body = "x";
        return reply;
    });
    ASSERT_TRUE(server.Listen());
    // Two points of deletion: at the header, before the body has been delivered, and at the read,
    // before the completion.
    for (const std::string at : {"header:200", "read"}) {
        SCOPED_TRACE(at);
        auto x = Open(server.BaseUrl(), server.BaseUrl() + "/1/x");
        // The hook is stored inside the exchange's listener, so it takes a plain pointer. The
        // exchange itself must stay alive, since the callback is still running in its listener.
        Exchange* raw = x.get();
        x->listener.onEvent = [raw, at](const std::string& e) {
            if (e != at) return;
            // The transaction is deleted first and its session after it, both while their callback
            // is still on the stack.
            raw->transaction.reset();
            raw->session.reset();
        };
        Submit(*x);
        // Waits for the first event instead of Ended, because after the deletion no final event
        // comes.
        ASSERT_TRUE(pal::test::RunUntil([&] { return !x->listener.events.empty(); }, 10000));
        ASSERT_TRUE(pal::test::RunUntilIdle());
        // Compares the last entry alone: in the "read" case "header:200" rightly stands before it,
        // but nothing may follow.
        EXPECT_EQ(at, x->listener.events.back());
    }
}

TEST_F(HttpTransactionTest, ClosedOrDeletedBeforeTheAnswerDeliversNothing)
{
    LoopbackHttpsServer server(m_certificate, [](const LoopbackHttpsServer::Request&) { return Reply{}; });
    ASSERT_TRUE(server.Listen());
    // Two exchanges are stopped in different ways: one by closing its transactions, the other by
    // deleting its session.
    auto closed = Open(server.BaseUrl(), server.BaseUrl() + "/1/a");
    auto sessionGone = Open(server.BaseUrl(), server.BaseUrl() + "/1/b");
    Submit(*closed);
    Submit(*sessionGone);
    // Submit has counted the transaction as active although no answer has been processed yet.
    EXPECT_EQ(1, closed->session->GetActiveTransactionCount());
    ASSERT_EQ(E_SUCCESS, closed->session->CloseAllTransactions());
    EXPECT_EQ(0, closed->session->GetActiveTransactionCount());
    // The transaction object outlives its session here and is destroyed later with the exchange,
    // so it must cope with the session being gone.
    sessionGone->session.reset();
    // The server would answer both requests, so a reply or abort that still got through would be
    // recorded now.
    ASSERT_TRUE(pal::test::RunUntilIdle());
    EXPECT_TRUE(closed->listener.events.empty());
    EXPECT_TRUE(sessionGone->listener.events.empty());
    // A closed transaction cannot be submitted again.
    EXPECT_EQ(E_INVALID_STATE, closed->transaction->Submit());
}

TEST_F(HttpTransactionTest, RefusedSubmissionsReportOnlyThroughTheirResult)
{
    LoopbackHttpsServer server(m_certificate, [](const LoopbackHttpsServer::Request&) { return Reply{}; });
    ASSERT_TRUE(server.Listen());

    HttpSession session;
    ASSERT_EQ(E_SUCCESS, session.Construct(NET_HTTP_SESSION_MODE_NORMAL, nullptr, String(server.BaseUrl()), nullptr));
    // Declared after the session and so deleted before it. No URI is set, which is what Submit has
    // to refuse.
    std::unique_ptr<HttpTransaction> noUri(session.OpenTransactionN());
    RecordingListener listener;
    noUri->AddHttpTransactionListener(listener);
    EXPECT_EQ(E_INVALID_ARG, noUri->Submit());

    auto x = Open(server.BaseUrl(), server.BaseUrl() + "/1/a");
    // The hook makes the next submission fail with the given code, which Submit must return
    // unchanged.
    pal::test::FailNextHttpSubmit(E_OUT_OF_MEMORY);
    EXPECT_EQ(E_OUT_OF_MEMORY, x->transaction->Submit());

    auto twice = Open(server.BaseUrl(), server.BaseUrl() + "/1/b");
    Submit(*twice);
    // The second call is refused without disturbing the first, whose events still arrive complete
    // below.
    EXPECT_EQ(E_INVALID_STATE, twice->transaction->Submit());
    ASSERT_TRUE(pal::test::RunUntilIdle());

    EXPECT_TRUE(listener.events.empty());
    EXPECT_TRUE(x->listener.events.empty());
    EXPECT_EQ((std::vector<std::string>{"header:200", "read", "completed"}), twice->listener.events);
    // Of the four submissions one was accepted, and one request reached the server.
    EXPECT_EQ(1u, server.Requests().size());
}

TEST_F(HttpTransactionTest, SessionRefusesHostsThatAreNotHttpUrls)
{
    // The cases lack a scheme, use a scheme other than HTTP, or have no host after it.
    for (const char* host : {"", "localhost", "ftp://localhost/", "https://", "mailto:a@b"}) {
        HttpSession session;
        EXPECT_EQ(E_INVALID_ARG, session.Construct(NET_HTTP_SESSION_MODE_NORMAL, nullptr, String(host), nullptr)) << host;
        // A session whose Construct failed must not hand out transactions.
        EXPECT_EQ(nullptr, session.OpenTransactionN());
    }
    HttpSession session;
    // The address is acceptable here, so the result can come just from the hook; Construct has to
    // pass the code on as it is.
    pal::test::FailNextHttpSessionConstruct(E_SESSION_TOLERATED);
    EXPECT_EQ(E_SESSION_TOLERATED, session.Construct(NET_HTTP_SESSION_MODE_NORMAL, nullptr, String("https://a/"), nullptr));
}

TEST_F(HttpTransactionTest, UnreadableBodyIsReportedByReadBodyN)
{
    LoopbackHttpsServer server(m_certificate, [](const LoopbackHttpsServer::Request&) {
        Reply reply;
        reply.body = "{}";
        return reply;
    });
    ASSERT_TRUE(server.Listen());
    auto x = Open(server.BaseUrl(), server.BaseUrl() + "/1/a");
    Submit(*x);
    ASSERT_TRUE(pal::test::RunUntil([&] { return Ended(*x); }, 10000));
    HttpResponse* response = x->transaction->GetResponse();
    ASSERT_NE(nullptr, response);
    // Set after the exchange has ended, because the listener has already read the body once and
    // would otherwise have used up the failure.
    pal::test::FailNextHttpBodyRead(E_IO);
    EXPECT_EQ(nullptr, response->ReadBodyN());
    EXPECT_EQ(E_IO, GetLastResult());
    // The failure applies to one read. The body is still held by the response, so the next call
    // returns its 2 bytes.
    std::unique_ptr<ByteBuffer> again(response->ReadBodyN());
    ASSERT_TRUE(again);
    EXPECT_EQ(2, again->GetLimit());
}

// Without the test hook, trust comes from the device's "tls.ca_bundle" setting; without that,
// from the system's CAs, which do not know the test CA.
TEST_F(HttpTransactionTest, TrustComesFromTheCaBundleSetting)
{
    // Takes back the bundle that SetUp installed, which would otherwise decide instead of the
    // setting.
    pal::test::SetTrustedCaBundle("");
    LoopbackHttpsServer server(m_certificate, [](const LoopbackHttpsServer::Request&) { return Reply{}; });
    ASSERT_TRUE(server.Listen());
    struct Case { std::string bundle; std::vector<std::string> events; };
    // The same server and certificate are used in both cases, so the difference in outcome comes
    // from the setting alone.
    const Case cases[] = {
        {m_ca.CaCertificatePath(), {"header:200", "read", "completed"}},
        {"", {Aborted(E_CERT_VERIFY_FAILED)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bundle);
        // Written before the session is opened, and each case opens a new one, so the connection
        // is judged by the current value.
        pal::system::DeviceModel::GetInstance().SetSetting(String("tls.ca_bundle"), String(c.bundle));
        auto x = Open(server.BaseUrl(), server.BaseUrl() + "/1/a");
        Submit(*x);
        ASSERT_TRUE(pal::test::RunUntil([&] { return Ended(*x); }, 10000));
        EXPECT_EQ(c.events, x->listener.events);
    }
}
