// The address-book upload and contact joins end to end: the client's transport and stream against
// the stand-in service, started in-process with fresh state, over TLS; the real database file.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ContactsFixture.h"
#include "ServiceInstance.h"
#include "common/TolvoConfiguration.h"
#include "network/INetworkListener.h"
#include "network/NetworkManager.h"
#include "network/SocketConnection.h"
#include "network/TolvoApi.h"
#include "network/UrlMaker.h"
#include "notification/NotificationFile.h"
#include "notification/NotificationHandle.h"
#include "notification/PushMessageHandle.h"
#include "pal/net/NetTestHooks.h"
#include "pal/social/Contact.h"
#include "pal/system/DeviceModel.h"
#include "pal/test/AddressbookEditor.h"
#include "pal/test/Clock.h"
#include "pal/test/LogCapture.h"
#include "pal/test/ui/Notifications.h"
#include "settings/SettingsStore.h"

using Osp::Base::String;

namespace {

// The longest a single wait may take, in milliseconds. The waits below end as soon as their
// condition holds, so the value costs time only when something fails to arrive.
constexpr long long NETWORK_LIMIT_MS = 15000;
const char* const OWNER_IDD = "34";
const char* const OWNER_NUMBER = "611111111";

// Keeps the body of one GET made through the client's own transport.
class BodyCatcher : public INetworkListener {
public:
    void OnDataReceivedN(const Osp::Base::ByteBuffer* pData) override
    {
        // The listener takes over the buffer it is handed, so the unique_ptr frees it when the
        // callback returns.
        std::unique_ptr<const Osp::Base::ByteBuffer> data(pData);
        // The length comes from the buffer's limit, not from a terminating zero, so the body is
        // copied as raw bytes.
        body.assign(reinterpret_cast<const char*>(data->GetPointer()), static_cast<std::size_t>(data->GetLimit()));
        done = true;
    }
    // An error ends the wait as well. The body then stays empty, ClientGet parses it to an empty
    // object, and a check such as status == 1 sees 0 right away instead of running into the time
    // limit.
    void OnNetworkError(unsigned long) override { done = true; }
    std::string body;
    bool done = false;
};

// Settings are UTF-16 on the device side, hence the conversion from QString; call this before the
// client reads the key.
void SetSetting(const std::string& key, const QString& value)
{
    pal::system::DeviceModel::GetInstance().SetSetting(String(key), String(value.toStdU16String()));
}

// True as well when nothing has been sent yet, so it says "finished" only if the request was
// started before the wait.
bool NoRequestInFlight()
{
    return NetworkManager::GetInstance()->GetNumberOfConnections() == 0;
}

// Every test starts with a running service, an activated device and an open stream, but with no
// upload done. The client objects are singletons, so TearDown has to remove them for the next test
// to start fresh.
class AddressBookServiceTest : public ContactsFixture {
protected:
    // The order matters: the ports are known only after Start, the settings need the ports, and
    // the first client request needs both the settings and the trusted CA.
    void SetUp() override
    {
        ASSERT_TRUE(m_stateDir.isValid());
        const ServiceConfig config = ServiceConfig::ForTest(m_stateDir.filePath(QStringLiteral("state")));
        m_service = std::make_unique<ServiceInstance>(config);
        QString error;
        ASSERT_TRUE(m_service->Start(error)) << error.toStdString();
        pal::test::SetTrustedCaBundle(config.CaOutPath().toStdString());
        const QString rest = QStringLiteral("https://localhost:%1").arg(m_service->RestPort());
        // The three server entries all point to the one service, so it does not matter which of
        // them the client picks. The stream host is given as host:port without a scheme, unlike
        // the REST hosts.
        for (int n = 0; n < 3; ++n) {
            const std::string prefix = "server." + std::to_string(n) + ".";
            SetSetting(prefix + "register_host", rest);
            SetSetting(prefix + "api_host", rest);
            SetSetting(prefix + "file_host", rest);
            SetSetting(prefix + "stream_host", QStringLiteral("localhost:%1").arg(m_service->StreamPort()));
        }
        SetSetting("developer.id", config.developerId);
        SetSetting("developer.key", config.developerKey);
        // 34600000001 belongs to Ana and Dan, 34600000002 to Bruno. 34600000006 is in nobody's
        // entry until a test adds Fay. Eve's 34600000005 is left out on purpose, so that a test
        // can let her join later.
        for (const char* phone : {"34600000001", "34600000002", "34600000006"}) {
            ASSERT_EQ(200, AdminPost("/admin/accounts", QJsonObject{{"phone", phone}}));
        }
        // The book must be in place before ActivateAndStream, which makes the ContactsManager.
        UseBook("service_book.vcf");
        m_ids = RecordIds();
        // Kept as the last step: a failing ASSERT in the helper leaves only the helper, and
        // GoogleTest then skips the test body because SetUp had a fatal failure.
        ActivateAndStream();
    }

    // Runs even when SetUp failed half way, so members may still be null here. The client side
    // goes first, stream before singletons, and the service it talks to goes after it. The
    // database and settings singletons are left to the base class destructor.
    void TearDown() override
    {
        m_stream.reset();
        ContactsManager::DestroyInstance();
        NetworkManager::DestroyInstance();
        TolvoApi::DestroyInstance();
        PushMessageHandle::DestroyInstance();
        m_admin.reset();
        // The service has to be gone before m_stateDir is destroyed, since that removes the folder
        // holding its state.
        m_service.reset();
        pal::test::SetTrustedCaBundle("");
    }

    // Returns the HTTP status, or 0 when no answer came, because the missing attribute converts to
    // 0. Comparing with 200 therefore also catches a timeout.
    int AdminPost(const char* path, const QJsonObject& body, QJsonObject* answer = nullptr)
    {
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_service->AdminPort()).arg(path)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        std::unique_ptr<QNetworkReply> reply(m_admin->post(request, QJsonDocument(body).toJson(QJsonDocument::Compact)));
        // EXPECT and not ASSERT: the fatal form returns without a value and does not compile in a
        // function that returns one. The same holds for the other helpers with a result.
        EXPECT_TRUE(pal::test::RunUntil([&] { return reply->isFinished(); }, NETWORK_LIMIT_MS));
        if (answer != nullptr) {
            *answer = QJsonDocument::fromJson(reply->readAll()).object();
        }
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }

    // An answer that is missing or is not a JSON object gives an empty object, so callers see
    // default values. Some tests call this inside a RunUntil condition, which nests one wait in
    // another.
    QJsonObject AdminGet(const QString& pathAndQuery)
    {
        QNetworkRequest request(
            QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_service->AdminPort()).arg(pathAndQuery)));
        std::unique_ptr<QNetworkReply> reply(m_admin->get(request));
        EXPECT_TRUE(pal::test::RunUntil([&] { return reply->isFinished(); }, NETWORK_LIMIT_MS));
        return QJsonDocument::fromJson(reply->readAll()).object();
    }

    QJsonObject ClientGet(const UrlnHost& url)
    {
        BodyCatcher catcher;
        EXPECT_TRUE(NetworkManager::GetInstance()->SendGetData(url, &catcher));
        // The catcher lives on this stack frame, so the wait goes on past the callback until the
        // client counts no open connection; nothing should still refer to the listener when the
        // function returns.
        EXPECT_TRUE(pal::test::RunUntil([&] { return catcher.done && NoRequestInFlight(); }, NETWORK_LIMIT_MS));
        return QJsonDocument::fromJson(QByteArray::fromStdString(catcher.body)).object();
    }

    // Registers and activates this device with the service, then opens the client's stream, which
    // answers the challenge and so learns the access token.
    void ActivateAndStream()
    {
        TolvoApi* api = TolvoApi::GetInstance();
        const QJsonObject registered = ClientGet(UrlMaker::Register(String(OWNER_IDD), String("ES"), String(OWNER_NUMBER)));
        ASSERT_EQ(1, registered.value("status").toInt()) << QJsonDocument(registered).toJson().toStdString();
        // The SMS is looked up under prefix and number joined, here 34611111111, while the
        // registration passes the two apart.
        const QJsonArray sms =
            AdminGet(QStringLiteral("/admin/sms?phone=%1%2").arg(OWNER_IDD, OWNER_NUMBER)).value("sms").toArray();
        ASSERT_FALSE(sms.isEmpty());
        // Takes the first four digits in a row from the last text listed. Without a match the code
        // is empty and the activation check below fails.
        const QString code = QRegularExpression(QStringLiteral("(\\d{4})"))
                                 .match(sms.last().toObject().value("text").toString())
                                 .captured(1);
        const QJsonObject activated = ClientGet(UrlMaker::Activate(String(code.toStdU16String())));
        ASSERT_EQ(1, activated.value("status").toInt());
        // Activation yields the device key but no access token. Key, number and state are set
        // before the stream opens, since the stream is what obtains the token.
        api->SetDeviceKey(String(activated.value("device_key").toString().toStdU16String()));
        api->SetIddCode(String(OWNER_IDD));
        api->SetPhoneNumber(String(OWNER_NUMBER));
        api->SetCc(String("ES"));
        api->SetRegistrationState(TolvoApi::REGISTRATION_ACTIVATED);

        // Set before connecting, so a join that arrives as soon as the stream opens has a
        // receiver. This is also the first use of the ContactsManager, which reads the book at
        // this point.
        api->SetContactsConsumer(ContactsManager::GetInstance());
        m_stream = std::make_unique<SocketConnection>();
        m_stream->ConnectToStreamServer();
        ASSERT_TRUE(pal::test::RunUntil([&] { return m_stream->GetState() == SocketConnection::STATE_STREAMING; },
                                        NETWORK_LIMIT_MS));
        ASSERT_FALSE(api->GetAccessToken().IsEmpty());
    }

    // E_SUCCESS means that the upload was started; the reply is handled while RunUntil runs. The
    // outcome is not checked, which is why the tests with refused uploads can use this too.
    void Upload()
    {
        ASSERT_EQ(E_SUCCESS, ContactsManager::GetInstance()->ShareAddrbook());
        ASSERT_TRUE(pal::test::RunUntil(NoRequestInFlight, NETWORK_LIMIT_MS));
    }

    // Throws if the fixture has no contact of that name, rather than yielding a wrong id.
    std::string Id(const char* name) const { return std::to_string(m_ids.at(name)); }

    // The rows and lists the first upload leads to.
    std::vector<std::string> ExpectedRows() const
    {
        // Each row is "userId|phone|original|tolvo". Bruno's "600 000 002" has no country prefix
        // and becomes 34600000002 with the owner's 34. Ana and Dan share a number and still get a
        // row each. "No Number" has no row. Eve comes last, which a test below relies on.
        return {Id("Ana Lima") + "|34600000001|+34 600 000 001|1", Id("Ana Lima") + "|34910000000|+34 91 000 0000|0",
                Id("Bruno Reis") + "|34600000002|600 000 002|1", Id("Carla Souza") + "|447700900123|+44 7700 900123|0",
                Id("Dan Shared") + "|34600000001|+34 600 000 001|1", Id("Eve Later") + "|34600000005|+34 600 000 005|0"};
    }

    QTemporaryDir m_stateDir;
    std::unique_ptr<ServiceInstance> m_service;
    std::unique_ptr<QNetworkAccessManager> m_admin = std::make_unique<QNetworkAccessManager>();
    std::unique_ptr<SocketConnection> m_stream;
    std::map<std::string, long long> m_ids;
};

TEST_F(AddressBookServiceTest, TheUploadMarksWhichContactsUseTheService)
{
    ContactsManager* manager = ContactsManager::GetInstance();
    EXPECT_TRUE(manager->GetTolvoContacts().empty());
    Upload();
    EXPECT_EQ(ExpectedRows(), StoredRows());
    EXPECT_EQ((std::vector<std::string>{"Ana Lima", "Bruno Reis", "Dan Shared"}), Names(manager->GetTolvoContacts()));
    // Two ways to end up here: Carla and Eve have rows marked 0, while "No Number" has no row at
    // all.
    EXPECT_EQ((std::vector<std::string>{"Carla Souza", "Eve Later", "No Number"}), Names(manager->GetNonTolvoContacts()));
    // The lookup takes the service's form of the number, not the book's "600 000 002".
    EXPECT_EQ("Bruno Reis", manager->GetTolvoContact(String("34600000002"))->GetDisplayName().ToStdString());

    // The next start reads the same from the stored rows.
    ContactsManager::DestroyInstance();
    manager = ContactsManager::GetInstance();
    EXPECT_EQ((std::vector<std::string>{"Ana Lima", "Bruno Reis", "Dan Shared"}), Names(manager->GetTolvoContacts()));
    // With -1 as the default, a missing answer cannot pass for a count of 0.
    EXPECT_EQ(0, AdminGet("/admin/unexpected").value("count").toInt(-1));
}

TEST_F(AddressBookServiceTest, AContactJoiningOnTheStreamIsRecordedAndCounted)
{
    SettingsStore::GetInstance()->SetJoinNotification(true);
    // Uploaded before the account exists, so the service already has Eve's number from this device
    // when she joins.
    Upload();
    ContactsManager* manager = ContactsManager::GetInstance();
    // Creating the account is the join. Nothing is requested by the client here; the news has to
    // come over the stream, which the following wait allows for.
    ASSERT_EQ(200, AdminPost("/admin/accounts", QJsonObject{{"phone", "34600000005"}}));
    ASSERT_TRUE(pal::test::RunUntil(
        [] { return NotificationHandle::GetInstance()->GetUnreadNotificationsCount() == 1; }, NETWORK_LIMIT_MS));

    EXPECT_EQ((std::vector<std::string>{"Ana Lima", "Bruno Reis", "Dan Shared", "Eve Later"}),
              Names(manager->GetTolvoContacts()));
    EXPECT_EQ(1, pal::test::ui::Notifications::Badge());
    const auto journal = pal::test::ui::Notifications::Journal();
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ("Eve Later has joined Tolvo. Send a free message!", journal.back().text);
    NotificationFile::SaveToFile();
    std::ifstream file(m_device.HostPath("/Home/Notifications/NewContacts.txt"), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    // The file holds the service's form of the number, 34600000005, and not the book's "+34 600
    // 000 005".
    EXPECT_EQ("Eve Later#34600000005#N#01/01/0001 00:00:00\n", text.str());

    // Known in memory over a rebuild, stored with the next upload's reply.
    EXPECT_EQ(ExpectedRows(), StoredRows());
    // The rebuild reads the stored rows again, where Eve is still marked 0. The fourth user can
    // therefore only come from the join kept in memory.
    ASSERT_EQ(E_SUCCESS, manager->buildAllContactsList());
    EXPECT_EQ(4u, manager->GetTolvoContacts().size());
    Upload();
    std::vector<std::string> rows = ExpectedRows();
    rows.back() = Id("Eve Later") + "|34600000005|+34 600 000 005|1";
    EXPECT_EQ(rows, StoredRows());
}

TEST_F(AddressBookServiceTest, RefusedUploadsLeaveTheMatchesAlone)
{
    Upload();
    const std::vector<std::string> rows = StoredRows();
    ContactsManager* manager = ContactsManager::GetInstance();
    const std::vector<std::string> users = Names(manager->GetTolvoContacts());

    // Makes the service answer the upload with 400. The upload still starts normally, so the
    // helper's own checks pass and only the reply is a refusal.
    ASSERT_EQ(200, AdminPost("/admin/faults", QJsonObject{{"fail", QJsonObject{{"share_address_book", 400}}}}));
    Upload();
    EXPECT_EQ(rows, StoredRows());
    EXPECT_EQ(users, Names(manager->GetTolvoContacts()));
    ASSERT_EQ(200, AdminPost("/admin/faults", QJsonObject{{"fail", QJsonObject{{"share_address_book", 503}}}}));
    Upload();
    EXPECT_EQ(rows, StoredRows());
    // Cleared first, so that the next refusal is due to the token alone.
    ASSERT_EQ(200, AdminPost("/admin/faults/clear", QJsonObject{}));

    // A token the service does not know: a 400 status reply.
    TolvoApi::GetInstance()->SetAccessToken(String(std::string(64, 'a')));
    Upload();
    EXPECT_EQ(rows, StoredRows());
    EXPECT_EQ(users, Names(manager->GetTolvoContacts()));
}

TEST_F(AddressBookServiceTest, OnlyTheNewestUploadsReplyApplies)
{
    Upload();
    // Starts after the first upload, so the count at the end covers just the two competing ones.
    pal::test::LogCapture log;
    // The first upload is answered late, after a second one that includes a new contact.
    ASSERT_EQ(200, AdminPost("/admin/faults", QJsonObject{{"rest_delay_ms", 1500}}));
    // Called directly because Upload() would wait for the very reply that is meant to be late.
    ASSERT_EQ(E_SUCCESS, ContactsManager::GetInstance()->ShareAddrbook());
    // The delay may be lifted only once the service holds the first request. Otherwise that
    // request could arrive after the change, be answered at once, and the replies would not cross.
    ASSERT_TRUE(pal::test::RunUntil(
        [&] { return AdminGet("/admin/status").value("delayed_requests").toInt() == 1; }, NETWORK_LIMIT_MS));
    ASSERT_EQ(200, AdminPost("/admin/faults", QJsonObject{{"rest_delay_ms", 0}}));

    Osp::Social::Contact fay;
    ASSERT_EQ(E_SUCCESS, fay.SetValue(Osp::Social::CONTACT_PROPERTY_ID_DISPLAY_NAME, String("Fay New")));
    ASSERT_EQ(E_SUCCESS, fay.AddPhoneNumber(Osp::Social::PhoneNumber(Osp::Social::PHONENUMBER_TYPE_MOBILE,
                                                                     String("+34 600 000 006"))));
    pal::social::RecordId fayId = 0;
    ASSERT_EQ(E_SUCCESS, pal::test::AddressbookEditor::Add(fay, fayId));  // its event uploads again
    // Both sides must be finished: the service has sent the held reply, and the client has no
    // connection left on which a reply could still come in.
    ASSERT_TRUE(pal::test::RunUntil(
        [&] { return AdminGet("/admin/status").value("delayed_requests").toInt() == 0 && NoRequestInFlight(); },
        NETWORK_LIMIT_MS));

    std::vector<std::string> rows = ExpectedRows();
    // Fay matches because SetUp made an account for 34600000006. The late reply belongs to an
    // upload made before she was added, so applying it last would lose her row.
    rows.push_back(std::to_string(fayId) + "|34600000006|+34 600 000 006|1");
    EXPECT_EQ(rows, StoredRows());
    EXPECT_EQ((std::vector<std::string>{"Ana Lima", "Bruno Reis", "Dan Shared", "Fay New"}),
              Names(ContactsManager::GetInstance()->GetTolvoContacts()));
    EXPECT_EQ(1, log.Count("reply of an older upload ignored"));
}

}  // namespace
