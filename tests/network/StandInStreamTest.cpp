// The client's REST requests and streaming connection against the real stand-in service, run
// in-process with a fresh state folder: registration, the challenge, every stream message kind, a
// thumbnail split over chunks, and reconnection after the service drops the stream or restarts.
#include <QDir>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

#include "NetworkFixture.h"
#include "ServiceInstance.h"
#include "StreamTestSupport.h"
#include "network/NetworkManager.h"
#include "network/SocketConnection.h"
#include "network/TolvoApi.h"
#include "network/UrlMaker.h"
#include "pal/net/NetTestHooks.h"
#include "pal/net/http/HttpSession.h"
#include "pal/test/Clock.h"
#include "pal/test/LogCapture.h"
#include "pal/test/ui/AppHarness.h"
#include "pal/test/ui/Ui.h"
#include "pal/web/json/JsonNumber.h"
#include "pal/web/json/JsonObject.h"
#include "pal/web/json/JsonParser.h"
#include "pal/web/json/JsonString.h"

using pal::base::String;
using namespace pal::net::http;

namespace {

constexpr long long WAIT_MS = 10000;
// Country code 34 followed by the local number 600111222, the two parts RegisterAndActivate passes
// separately.
const std::string PHONE = "34600111222";
const std::string FRIEND = "34600999001";

// One HTTP exchange, waited for on the loop.
class Exchange : public IHttpTransactionEventListener {
public:
    // Set on completion and on abort alike, so a waiting loop ends in both cases. After an abort
    // before any header, status is still 0, which no check for 200 accepts.
    bool done = false;
    int status = 0;
    std::string body;
    void OnTransactionReadyToRead(HttpSession&, HttpTransaction& t, int) override
    {
        // The body buffer is handed to the caller, hence the unique_ptr. The bytes are copied out
        // because the buffer is freed at the end of this callback.
        std::unique_ptr<pal::base::ByteBuffer> b(t.GetResponse()->ReadBodyN());
        if (b) body = ToBytes(*b);
    }
    void OnTransactionAborted(HttpSession&, HttpTransaction&, result) override { done = true; }
    void OnTransactionReadyToWrite(HttpSession&, HttpTransaction&, int) override {}
    void OnTransactionHeaderCompleted(HttpSession&, HttpTransaction& t, int, bool) override
    {
        status = t.GetResponse()->GetHttpStatusCode();
    }
    void OnTransactionCompleted(HttpSession&, HttpTransaction&) override { done = true; }
    // The certificate text is passed with ownership and has to be deleted even though it is not
    // used.
    void OnTransactionCertVerificationRequiredN(HttpSession&, HttpTransaction&, String* cert) override { delete cert; }
};

// Collects one REST outcome.
class ReplyListener : public INetworkListener {
public:
    bool done = false;
    std::string body;
    // The listener owns the buffer it is given, so it copies the bytes and then deletes it. done
    // is set last, when body is complete.
    void OnDataReceivedN(const pal::base::ByteBuffer* pData) override
    {
        body = ToBytes(*pData);
        delete pData;
        done = true;
    }
    // Leaves body empty, so a failed request ends the wait and reaches the caller of Rest as "".
    void OnNetworkError(unsigned long) override { done = true; }
};

// A string member of a JSON object text, or "".
std::string JsonMember(const std::string& text, const char* key)
{
    // Text that does not parse, a root that is not an object and a missing member all end in "",
    // so callers need just one check for an unusable answer.
    std::unique_ptr<pal::web::json::IJsonValue> root(pal::web::json::JsonParser::ParseN(*MakeBuffer(text)));
    if (!root || root->GetType() != pal::web::json::JSON_TYPE_OBJECT) return "";
    const String name(key);
    pal::web::json::JsonString* value = nullptr;
    if (static_cast<pal::web::json::JsonObject*>(root.get())->GetValue(&name, value) != E_SUCCESS) return "";
    // value points into the tree owned by root, so the text is copied before root is destroyed on
    // return.
    return value->ToStdString();
}

struct WidgetApplicationFirst {
    WidgetApplicationFirst() { pal::test::ui::EnsureWidgetApplication(); }
};

// The order of the bases matters: the widget application is created by the first one before
// NetworkFixture is constructed.
class StandInStreamTest : public WidgetApplicationFirst, public NetworkFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_state.isValid());
        // The service comes up before the application is launched, because StartService writes the
        // hosts, ports and CA path the client is going to use. It gets the folder of m_state,
        // which is new for each test.
        StartService(ServiceConfig::ForTest(m_state.path()));
        RecordedUserEvents().clear();
        ASSERT_EQ(pal::test::ui::AppHarness::Launch(RecordingApp::CreateInstance, {"tolvo"}), E_SUCCESS);
        UrlMaker::m_actualServer = 0;
        TolvoApi::GetInstance()->SetConversationConsumer(&m_consumer);
        TolvoApi::GetInstance()->SetContactsConsumer(&m_consumer);
    }
    void TearDown() override
    {
        // The stream closes before anything it depends on. The service has to live until the admin
        // query below has been answered and NetworkManager is gone.
        m_connection.reset();
        // Null when SetUp stopped before the service was created; Admin would then have no port to
        // ask for.
        if (m_service) {
            // Position 1 means the answer starts with {"count":0, right behind the opening brace,
            // so the service has recorded no unexpected request. The second query runs only when
            // the check fails and puts the full answer into the message.
            EXPECT_EQ(Admin("GET", "/admin/unexpected", "").body.find("\"count\":0"), 1u)
                << Admin("GET", "/admin/unexpected", "").body;
        }
        NetworkManager::DestroyInstance();
        TolvoApi::GetInstance()->SetConversationConsumer(nullptr);
        TolvoApi::GetInstance()->SetContactsConsumer(nullptr);
        pal::test::ui::AppHarness::End();
        m_service.reset();
        pal::test::SetTrustedCaBundle("");
    }

    void StartService(const ServiceConfig& config)
    {
        m_service = std::make_unique<ServiceInstance>(config);
        QString error;
        ASSERT_TRUE(m_service->Start(error)) << error.toStdString();
        // The trusted bundle is the CA file named by the running service's own configuration, so a
        // restarted service has to be trusted anew, which happens here as well.
        pal::test::SetTrustedCaBundle(m_service->Config().CaOutPath().toStdString());
        const std::string rest = "https://localhost:" + std::to_string(m_service->RestPort());
        // The three REST hosts share one port and include the scheme. The stream host below is a
        // bare host and port.
        for (const char* kind : {"register_host", "api_host", "file_host"}) SetSetting(std::string("server.0.") + kind, rest);
        SetSetting("server.0.stream_host", "localhost:" + std::to_string(m_service->StreamPort()));
    }

    void RestartService()
    {
        // A copy, not a reference, because the instance that holds the original is destroyed
        // below. Storing the ports in use keeps the addresses the same for a client that is
        // waiting to reconnect, and the unchanged state folder keeps its registration.
        ServiceConfig config = m_service->Config();
        config.restPort = m_service->RestPort();
        config.streamPort = m_service->StreamPort();
        config.adminPort = m_service->AdminPort();
        // The old instance must be gone before the new one starts, or its ports would still be
        // taken.
        m_service.reset();
        StartService(config);
    }

    // Sends one request to the admin port over plain HTTP and runs the loop until it has ended.
    // The client shares this loop, so stream traffic may be handled during the call too. Any
    // method other than "POST" is sent as GET, and an empty json sends neither body nor
    // Content-Type.
    Exchange Admin(const char* method, const std::string& path, const std::string& json)
    {
        const std::string base = "http://127.0.0.1:" + std::to_string(m_service->AdminPort());
        HttpSession session;
        EXPECT_EQ(session.Construct(NET_HTTP_SESSION_MODE_NORMAL, nullptr, String(base), nullptr), E_SUCCESS);
        std::unique_ptr<HttpTransaction> transaction(session.OpenTransactionN());
        Exchange exchange;
        transaction->AddHttpTransactionListener(exchange);
        HttpRequest* request = transaction->GetRequest();
        request->SetMethod(std::string(method) == "POST" ? NET_HTTP_METHOD_POST : NET_HTTP_METHOD_GET);
        request->SetUri(String(base + path));
        if (!json.empty()) {
            request->GetHeader()->AddField(String("Content-Type"), String("application/json"));
            request->WriteBody(*MakeBuffer(json));
        }
        EXPECT_EQ(transaction->Submit(), E_SUCCESS);
        // The listener is a local object registered by reference, so the function must not return
        // while the transaction can still call it.
        EXPECT_TRUE(pal::test::RunUntil([&] { return exchange.done; }, WAIT_MS)) << path;
        return exchange;
    }

    // Turns an asynchronous client request into a plain call: it returns the body, or "" after a
    // network error. Like Admin, it waits before its local listener goes out of scope.
    std::string Rest(const UrlnHost& url)
    {
        ReplyListener listener;
        EXPECT_TRUE(NetworkManager::GetInstance()->SendGetData(url, &listener));
        EXPECT_TRUE(pal::test::RunUntil([&] { return listener.done; }, WAIT_MS));
        return listener.body;
    }

    // Registers and activates this phone the way the registration screens do.
    void RegisterAndActivate()
    {
        TolvoApi* api = TolvoApi::GetInstance();
        // The service joins country code and number, so its answer must name 34600111222.
        const std::string registered = Rest(UrlMaker::Register(String("34"), String("ES"), String("600111222")));
        ASSERT_EQ(JsonMember(registered, "phone_number"), PHONE) << registered;
        // The activation code is sent by text message, which the test reads back through the admin
        // interface.
        const std::string sms = Admin("GET", "/admin/sms?phone=" + PHONE, "").body;
        const auto at = sms.find("Your Tolvo code is ");
        ASSERT_NE(at, std::string::npos) << sms;
        // The searched text is 19 characters long including its final space, so the code starts at
        // offset 19 and is four characters long.
        const std::string code = sms.substr(at + 19, 4);
        const std::string activated = Rest(UrlMaker::Activate(String(code)));
        const std::string deviceKey = JsonMember(activated, "device_key");
        ASSERT_FALSE(deviceKey.empty()) << activated;
        // The device key issued here goes into the answer to the stream's challenge, so
        // registration has to be finished before OpenStream.
        api->SetDeviceKey(String(deviceKey));
        // Stored without the country code, the same form that was passed to Register.
        api->SetPhoneNumber(String("600111222"));
        api->SetRegistrationState(TolvoApi::REGISTRATION_ACTIVATED);
    }

    // Opens the stream and waits for the service's confirmation.
    void OpenStream(const char* expectedEvent)
    {
        // Cleared before the wait, so an earlier confirmation cannot pass for the one expected
        // now.
        RecordedUserEvents().clear();
        // Creates the connection on the first call only. Later calls leave the existing object to
        // reconnect by its own timer, which is what the reconnection test is about, so the caller
        // must have advanced the clock before.
        if (!m_connection) {
            m_connection = std::make_unique<SocketConnection>();
            m_connection->ConnectToStreamServer();
        }
        ASSERT_TRUE(pal::test::RunUntil([] { return !RecordedUserEvents().empty(); }, WAIT_MS));
        EXPECT_EQ(RecordedUserEvents(), std::vector<std::string>{expectedEvent});
        EXPECT_EQ(m_connection->GetState(), SocketConnection::STATE_STREAMING);
    }

    void Inject(const std::string& message)
    {
        // message is inserted without quotes and so must be a complete JSON value, as the fixtures
        // are.
        const Exchange e = Admin("POST", "/admin/stream/inject", "{\"phone\":\"" + PHONE + "\",\"message\":" + message + "}");
        ASSERT_EQ(e.status, 200) << e.body;
    }

    // Declared before m_service, so the folder is removed only after the service that uses it has
    // been destroyed.
    QTemporaryDir m_state;
    std::unique_ptr<ServiceInstance> m_service;
    RecordingStreamConsumer m_consumer;
    std::unique_ptr<SocketConnection> m_connection;
};

TEST_F(StandInStreamTest, AnActivatedPhoneAuthenticatesAndReceivesEveryMessageKind)
{
    pal::test::LogCapture capture;
    RegisterAndActivate();
    OpenStream("1:true");  // the service has no address book of this number yet
    const String token = TolvoApi::GetInstance()->GetAccessToken();
    // 32 bytes of HMAC-SHA256 written as hex make 64 characters.
    EXPECT_EQ(token.GetLength(), 64);

    // The token opens the REST API.
    const std::string recent = Rest(UrlMaker::GetRecentMessages());
    EXPECT_NE(recent.find("\"messages\":[]"), std::string::npos) << recent;

    // The order of the fixtures is the order of the expected calls below, one call for each.
    for (const char* fixture : {"message_delivered.json", "message_received_text.json", "user_is_typing.json",
                                "registered_numbers.json", "unregistered_numbers.json",
                                "system_message_received.json"}) {
        Inject(ReadFixture(fixture));
    }
    ASSERT_TRUE(pal::test::RunUntil([&] { return m_consumer.calls.size() == 6; }, WAIT_MS));
    EXPECT_EQ(m_consumer.calls,
              (std::vector<std::string>{"delivered:9223372036854775807", "received:1234567890123456789",
                                        "typing:on:34600111222", "registered:34600111222:34600333444",
                                        "unregistered:34600111222:34600333444", "system:77"}));

    // A message from another user, its thumbnail cut into three chunks by the service.
    ASSERT_EQ(Admin("POST", "/admin/accounts", "{\"phone\":\"" + FRIEND + "\"}").status, 200);
    ASSERT_EQ(Admin("POST", "/admin/faults", R"({"chunk_mode":"split3"})").status, 200);
    // Removes the six earlier calls, so front() below is the new message.
    m_consumer.calls.clear();
    // 5016 characters, all of them hex digits, so wherever the service cuts, a chunk of thumbnail
    // text alone resembles a size line. The client must go by the announced lengths and not by how
    // the content looks.
    const std::string thumbnail = std::string(3000, 'A') + "0123456789ABCDEF" + std::string(2000, '1');
    const Exchange sent = Admin("POST", "/admin/send_media",
                                "{\"from\":\"" + FRIEND + "\",\"to\":\"" + PHONE +
                                    "\",\"picture_base64\":\"/9j/2Q==\",\"thumbnail\":\"" + thumbnail + "\"}");
    ASSERT_EQ(sent.status, 200) << sent.body;
    ASSERT_TRUE(pal::test::RunUntil([&] { return !m_consumer.calls.empty(); }, WAIT_MS));
    // rfind with start position 0 tests for a prefix. The service assigns the message token, so
    // the rest of the entry is not known here.
    EXPECT_EQ(m_consumer.calls.front().rfind("received:", 0), 0u);
    EXPECT_EQ(m_consumer.lastThumbnail, thumbnail);

    // Both secrets were created during this run, so they are read back from TolvoApi and not
    // compared with constants.
    for (const std::string& secret : {token.ToStdString(), TolvoApi::GetInstance()->GetDeviceKey().ToStdString()}) {
        EXPECT_FALSE(capture.Contains(secret)) << "secret in the log";
    }
}

TEST_F(StandInStreamTest, TheStreamComesBackAfterTheServiceDropsItOrRestarts)
{
    RegisterAndActivate();
    OpenStream("1:true");

    ASSERT_EQ(Admin("POST", "/admin/stream/drop", "{\"phone\":\"" + PHONE + "\"}").status, 200);
    // The clock may move only after the client has noticed the loss. If it were advanced earlier,
    // the reconnect timer would not be running yet and would still have its full interval ahead.
    ASSERT_TRUE(pal::test::RunUntil([&] { return m_connection->GetState() == SocketConnection::STATE_WAITING; },
                                    WAIT_MS));
    pal::test::AdvanceClock(SocketConnection::RECONNECT_INTERVAL_MS);
    // Still "1:true", because no address book has been uploaded in the meantime.
    OpenStream("1:true");

    // The same wait and clock step follow as after the drop, but the service is now a new instance
    // on the old ports.
    RestartService();
    ASSERT_TRUE(pal::test::RunUntil([&] { return m_connection->GetState() == SocketConnection::STATE_WAITING; },
                                    WAIT_MS));
    pal::test::AdvanceClock(SocketConnection::RECONNECT_INTERVAL_MS);
    OpenStream("1:true");  // the device and its key survived the restart

    // A confirmed handshake alone does not prove delivery, so one message is sent over the
    // reopened stream.
    Inject(ReadFixture("user_is_typing.json"));
    ASSERT_TRUE(pal::test::RunUntil([&] { return !m_consumer.calls.empty(); }, WAIT_MS));
    EXPECT_EQ(m_consumer.calls.back(), "typing:on:34600111222");
}

TEST_F(StandInStreamTest, ARevokedAccountIsToldToDeleteItsStream)
{
    RegisterAndActivate();
    OpenStream("1:true");
    ASSERT_EQ(Admin("POST", "/admin/accounts/revoke", "{\"phone\":\"" + PHONE + "\"}").status, 200);
    // Clears the confirmation from OpenStream, which would otherwise end the wait below at once.
    RecordedUserEvents().clear();
    // Brings on the next repeat of the first request, which gives the service an occasion to
    // answer that the account is revoked. The event "2" is the one {"reply":14} causes in the
    // scripted test.
    pal::test::AdvanceClock(SocketConnection::RESEND_INTERVAL_MS);
    ASSERT_TRUE(pal::test::RunUntil([] { return !RecordedUserEvents().empty(); }, WAIT_MS));
    EXPECT_EQ(RecordedUserEvents(), std::vector<std::string>{"2"});
}

}  // namespace
