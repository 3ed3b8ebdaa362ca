/*
 * Runs the client's conversation engine against a service instance started by the test itself,
 * over TLS on localhost. SetUp starts the service, points the client's settings at its ports,
 * registers a phone over REST, opens the stream and creates the engine last. Tests then act as the
 * peer or cause faults through the admin interface, and compare three views of the result: the
 * engine's messages, the service's message lists and the rows in the client's database file.
 * TearDown takes the client apart before the service.
 */
#include "EngineFixture.h"

#include "AdminRequests.h"

#include <QJsonDocument>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSslConfiguration>

#include <sqlite3.h>

#include "common/DataManager.h"
#include "common/DebugLog.h"
#include "common/SoundManager.h"
#include "common/TolvoConfiguration.h"
#include "home/ContactsManager.h"
#include "network/NetworkManager.h"
#include "network/SocketConnection.h"
#include "network/TolvoApi.h"
#include "network/UrlMaker.h"
#include "notification/NotificationHandle.h"
#include "pal/net/NetTestHooks.h"
#include "pal/system/DeviceModel.h"
#include "pal/test/Clock.h"
#include "settings/SettingsStore.h"

using Osp::Base::String;

namespace {

void SetSetting(const std::string& key, const std::string& value)
{
    pal::system::DeviceModel::GetInstance().SetSetting(String(key), String(value));
}

QString NewUdid()
{
    // Twenty bytes become 40 hex digits. bounded(256) yields 0 to 255, so every byte value can
    // occur.
    QByteArray bytes(20, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
    }
    return QString::fromLatin1(bytes.toHex());
}

}  // namespace

EngineFixture::EngineFixture() = default;

EngineFixture::~EngineFixture() = default;

void EngineFixture::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    // The service keeps its state in the temporary directory, so nothing carries over between
    // tests.
    m_service = std::make_unique<ServiceInstance>(ServiceConfig::ForTest(m_dir.filePath(QStringLiteral("state"))));
    QString error;
    ASSERT_TRUE(m_service->Start(error)) << error.toStdString();
    m_network = std::make_unique<QNetworkAccessManager>();

    const ServiceConfig& config = m_service->Config();
    // The client must trust the service's own certificate authority, or its TLS connections would
    // be refused. Requests made through Qt set it separately.
    pal::test::SetTrustedCaBundle(config.CaOutPath().toStdString());
    // Selects server 0, whose addresses are overridden below.
    UrlMaker::m_actualServer = 0;
    // The port is asked from the running service, so this has to follow Start.
    const std::string rest = "https://localhost:" + std::to_string(m_service->RestPort());
    SetSetting("server.0.register_host", rest);
    SetSetting("server.0.api_host", rest);
    SetSetting("server.0.file_host", rest);
    SetSetting("server.0.stream_host", "localhost:" + std::to_string(m_service->StreamPort()));
    SetSetting("developer.key", config.developerKey.toStdString());
    SetSetting("developer.id", config.developerId.toStdString());
    // An ASSERT that fails inside a helper leaves only the helper; this wrapper makes it end SetUp
    // as well.
    ASSERT_NO_FATAL_FAILURE(Register());
    ASSERT_NO_FATAL_FAILURE(ConnectStream());
    AddPeer(PEER_PHONE);
    // Created last, when the identity, the stream and the peer account already exist.
    ConversationManager::GetInstance();
}

// The engine goes before the stream and the managers it works with. The service stops last, so the
// client never loses its server while it is still closing down. The singletons must go, or the
// next test would start with this test's account.
void EngineFixture::TearDown()
{
    ConversationManager::DestroyInstance();
    m_stream.reset();
    NetworkManager::DestroyInstance();
    ContactsManager::DestroyInstance();
    NotificationHandle::DestroyInstace();
    TolvoApi::DestroyInstance();
    TolvoConfiguration::DestroyInstance();
    DataManager::DestroyInstance();
    SoundManager::DestroyInstance();
    SettingsStore::DestroyInstance();
    DebugLog::DestroyInstance();
    pal::test::SetTrustedCaBundle("");
    m_network.reset();
    m_service.reset();
}

// Returns false when the limit passes first, so the result has to be checked.
bool EngineFixture::WaitFor(const std::function<bool()>& condition, int limitMs)
{
    return pal::test::RunUntil(condition, limitMs);
}

void EngineFixture::Advance(long long ms, long long stepMs, long long settleMs)
{
    // Moves the clock in steps and lets the work settle after each, so a timer started by one step
    // can still fire in a later one. 2500 ms in steps of 1000 gives 1000, 1000 and 500. The step
    // must be above zero, or the loop never ends.
    for (long long done = 0; done < ms; done += stepMs) {
        pal::test::AdvanceClock(std::min(stepMs, ms - done));
        (void)pal::test::RunUntilIdle(settleMs);
    }
}

QString EngineFixture::RestBase() const
{
    return QStringLiteral("https://localhost:%1").arg(m_service->RestPort());
}

FetchResult EngineFixture::Fetch(const QString& url)
{
    QNetworkRequest request{QUrl(url)};
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setCaCertificates(QSslCertificate::fromPath(m_service->Config().CaOutPath()));
    request.setSslConfiguration(ssl);
    // Redirects are not followed, so a test can check the redirect status and its Location header.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = m_network->get(request);
    // After a timeout the code goes on, and a reply without an HTTP status gives status 0.
    EXPECT_TRUE(WaitFor([reply] { return reply->isFinished(); }));
    FetchResult result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    result.location = reply->rawHeader("Location");
    // The reply is freed by the event loop later, so everything needed is read from it first.
    reply->deleteLater();
    return result;
}

QJsonObject EngineFixture::AdminGet(const QString& pathAndQuery)
{
    return servicetest::AdminGet(*m_network, m_service->AdminPort(), pathAndQuery, WAIT_MS);
}

QJsonObject EngineFixture::AdminPost(const QString& path, const QJsonObject& body)
{
    return servicetest::AdminPost(*m_network, m_service->AdminPort(), path, body, WAIT_MS);
}

void EngineFixture::SetFaults(const QJsonObject& faults)
{
    (void)AdminPost(QStringLiteral("/admin/faults"), faults);
}

void EngineFixture::AddPeer(const char* phone, bool autoDeliver)
{
    (void)AdminPost(QStringLiteral("/admin/accounts"),
                    QJsonObject{{"phone", QString::fromLatin1(phone)}, {"auto_deliver", autoDeliver}});
}

QString EngineFixture::PeerSendsText(const QString& text, int seq, const char* from)
{
    const QJsonObject reply = AdminPost(QStringLiteral("/admin/send_text"), QJsonObject{{"from", QString::fromLatin1(from)},
                                                                                         {"to", QString::fromLatin1(OWN_PHONE)},
                                                                                         {"text", text},
                                                                                         {"seq", seq}});
    // Empty when the reply has no token or has it as something other than a JSON string.
    return reply.value(QStringLiteral("message_token")).toString();
}

QJsonArray EngineFixture::MessagesFromUs()
{
    return AdminGet(QStringLiteral("/admin/messages?from=") + QString::fromLatin1(OWN_PHONE))
        .value(QStringLiteral("messages"))
        .toArray();
}

QJsonArray EngineFixture::MessagesToUs()
{
    return AdminGet(QStringLiteral("/admin/messages?to=") + QString::fromLatin1(OWN_PHONE))
        .value(QStringLiteral("messages"))
        .toArray();
}

int EngineFixture::UnexpectedCount()
{
    const QJsonObject unexpected = AdminGet(QStringLiteral("/admin/unexpected"));
    for (const QJsonValue& text : unexpected.value(QStringLiteral("requests")).toArray()) {
        // Each request is reported by name, so the log tells what was unexpected and not just how
        // many.
        ADD_FAILURE() << "unexpected request: " << text.toString().toStdString();
    }
    // Gives -1 when the reply has no count, so a failed admin call cannot pass for zero.
    return unexpected.value(QStringLiteral("count")).toInt(-1);
}

ConversationManager& EngineFixture::OpenConversation(const char* phone)
{
    ConversationManager* engine = ConversationManager::GetInstance();
    engine->RefreshUserConversation(String(phone));
    // Set after the refresh, so on a first call the view records only what happens after loading.
    engine->SetListener(&m_view);
    return *engine;
}

int EngineFixture::SendText(const char* text)
{
    // The engine gets the pointer and this code does not delete it.
    auto* message = new MessageObject();
    message->SetMessageText(String(text));
    ConversationManager* engine = ConversationManager::GetInstance();
    EXPECT_TRUE(engine->SendMessage(message, false));
    // The newest message is at the front of the engine's list, so this is the id of the text just
    // sent; 0 means the list is empty.
    return engine->GetMessages().empty() ? 0 : engine->GetMessages().front()->GetMessageId();
}

// Opens its own read-only connection, so it sees what was saved and not what the engine holds in
// memory. The condition goes into the SQL as given and must not be empty; "Id = 5" is typical.
std::vector<StoredRow> EngineFixture::Rows(const std::string& where) const
{
    std::vector<StoredRow> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(m_device.HostPath("/Home/Tolvo.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "database not opened";
        // SQLite usually hands out a handle even when opening fails, and it has to be closed too.
        sqlite3_close(db);
        return rows;
    }
    // The column order must match the indexes read below. IFNULL turns NULL into an empty string,
    // because building a std::string from a null pointer is undefined.
    const std::string sql = "SELECT Id, Type, Status, Sequence, IFNULL(Token, ''), IFNULL(ContactPhoneNumber, ''), "
                            "IFNULL(Text, ''), IFNULL(MediaUrl, ''), IFNULL(LocalMediaPath, ''), HasImage FROM Messages "
                            "WHERE " +
                            where + " ORDER BY Id";
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(SQLITE_OK, sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr)) << sql;
    auto text = [&](int column) { return std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, column))); };
    // A failed prepare leaves the statement null, and the result is then empty.
    while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW) {
        rows.push_back({sqlite3_column_int(statement, 0), sqlite3_column_int(statement, 1),
                        sqlite3_column_int(statement, 2), sqlite3_column_int(statement, 3), text(4), text(5), text(6),
                        text(7), text(8), sqlite3_column_int(statement, 9) != 0});
    }
    // Must come before the close, which fails while a statement is still open.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

int EngineFixture::RowStatus(int id) const
{
    const std::vector<StoredRow> rows = Rows("Id = " + std::to_string(id));
    // -1 means that no such row exists.
    return rows.empty() ? -1 : rows.front().status;
}

long long EngineFixture::Count(const std::string& where) const
{
    return static_cast<long long>(Rows(where).size());
}

void EngineFixture::ConnectStream()
{
    // Calling this again replaces the old connection, which is how a test reconnects after
    // DropStream.
    m_stream = std::make_unique<SocketConnection>();
    m_stream->ConnectToStreamServer();
    ASSERT_TRUE(WaitFor([this] { return m_stream->GetState() == SocketConnection::STATE_STREAMING; }))
        << "stream state " << m_stream->GetState();
    ASSERT_FALSE(TolvoApi::GetInstance()->GetAccessToken().IsEmpty());
}

// Returns once the service has answered; the client may not have noticed the loss yet, so wait for
// its state to change.
void EngineFixture::DropStream()
{
    (void)AdminPost(QStringLiteral("/admin/stream/drop"), QJsonObject{{"phone", QString::fromLatin1(OWN_PHONE)}});
}

// register, the code from the SMS, activate: what the registration screens do.
void EngineFixture::Register()
{
    // Both requests must carry the same value, since it ties the activation to the registration.
    const QString udid = NewUdid();
    auto rest = [this](const QString& pathAndQuery) {
        // The path is inserted last because it may contain %20, which a later arg() would take for
        // a place marker.
        QNetworkRequest request(QUrl(QStringLiteral("https://localhost:%1%2").arg(m_service->RestPort()).arg(pathAndQuery)));
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setCaCertificates(QSslCertificate::fromPath(m_service->Config().CaOutPath()));
        request.setSslConfiguration(ssl);
        QNetworkReply* reply = m_network->get(request);
        EXPECT_TRUE(WaitFor([reply] { return reply->isFinished(); }));
        const QJsonObject object = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        return object;
    };
    // Number and country code together must equal OWN_PHONE, under which the SMS is looked up
    // below. One arg() call with two values fills only %1 and %2 and leaves each %20 as it is.
    const QJsonObject registered =
        rest(QStringLiteral("/1/register?format=json&developer_id=%1&phone_number=600111222&country_idd_code=34&cc=ES"
                            "&mcc=214&mnc=1&device_type=Samsung%20Wave%203&system_version=2.0.4&tolvo_version=2.1.20"
                            "&udid=%2")
                 .arg(m_service->Config().developerId, udid));
    ASSERT_EQ(registered.value(QStringLiteral("status")).toInt(), 1);
    const QJsonArray sms =
        AdminGet(QStringLiteral("/admin/sms?phone=") + QString::fromLatin1(OWN_PHONE)).value(QStringLiteral("sms")).toArray();
    ASSERT_FALSE(sms.isEmpty());
    // Takes the first four digits in a row from the latest SMS. Without a match the code is empty
    // and the activation check below fails.
    const QString code = QRegularExpression(QStringLiteral("(\\d{4})"))
                             .match(sms.last().toObject().value(QStringLiteral("text")).toString())
                             .captured(1);
    const QJsonObject activated =
        rest(QStringLiteral("/1/activate?format=json&activation_code=%1&udid=%2").arg(code, udid));
    ASSERT_EQ(activated.value(QStringLiteral("status")).toInt(), 1);
    // Hands the client the identity that ConnectStream needs next.
    TolvoApi* api = TolvoApi::GetInstance();
    api->SetUdid(String(udid.toStdString()));
    api->SetDeviceKey(String(activated.value(QStringLiteral("device_key")).toString().toStdString()));
    api->SetPhoneNumber(String(OWN_PHONE));
    api->SetRegistrationState(TolvoApi::REGISTRATION_ACTIVATED);
}
