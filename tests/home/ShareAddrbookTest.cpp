// The address-book upload against a loopback HTTPS server: the exact request, which replies are
// applied, and how a reply is matched and stored.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ContactsFixture.h"
#include "common/TolvoConfiguration.h"
#include "network/NetworkManager.h"
#include "network/TolvoApi.h"
#include "pal/base/String.h"
#include "pal/net/NetTestHooks.h"
#include "pal/social/Contact.h"
#include "pal/system/DeviceModel.h"
#include "pal/test/AddressbookEditor.h"
#include "pal/test/Clock.h"
#include "tls/LoopbackHttpsServer.h"
#include "tls/TestCertificateAuthority.h"

using Osp::Base::String;
using tolvo::test::LoopbackHttpsServer;
using tolvo::test::TestCertificateAuthority;
using Reply = LoopbackHttpsServer::Reply;

namespace {

// The expected upload body up to the gennum value; a test appends the number and the closing
// brace, so 7 gives ...,"gennum":7}. Ana's name keeps its surrounding spaces here although the
// contact lists show it trimmed. The number shared by Ana and Dan is written for both, and the
// empty number is sent as an empty string.
constexpr const char* BOOK_BODY =
    R"({"address_book_list":[{"name":"  Ana Lima ","phone_list":["+55 11 3333-0000","+55 11 99999-0001"]},)"
    R"({"name":"Bruno Reis","phone_list":["011 98888-0002","011 98888-0003"]},)"
    R"({"name":"Carla Souza","phone_list":["+44 20 7946 0958"]},)"
    R"({"name":"Dan Shared","phone_list":["+55 11 99999-0001"]},)"
    R"({"name":"Empty Number","phone_list":[""]}],"gennum":)";

// Names two of the book's numbers. The registered one belongs to both Ana and Dan, so one pair
// must produce a row for each of them; Bruno's numbers and the empty one are left out on purpose.
constexpr const char* GOOD_REPLY =
    R"({"registered_numbers":[{"original_number":"+55 11 99999-0001","canonized_number":"5511999990001"}],)"
    R"("not_registered_numbers":[{"original_number":"+44 20 7946 0958","canonized_number":"442079460958"}]})";

Reply Json(int status, const std::string& body)
{
    Reply reply;
    reply.status = status;
    reply.reason = status == 200 ? "OK" : "Status";
    reply.headers = {{"Content-Type", "application/json"}};
    reply.body = body;
    return reply;
}

class ShareAddrbookTest : public ContactsFixture {
protected:
    // The server must listen before the settings are written, because BaseUrl carries the port it
    // got. The three server entries get the same address, so the upload lands here whichever of
    // them is in use.
    void SetUp() override
    {
        m_certificate = m_ca.IssueServerCertificate("localhost");
        ASSERT_FALSE(m_certificate.certificatePath.empty()) << m_ca.Error();
        pal::test::SetTrustedCaBundle(m_ca.CaCertificatePath());
        // The handler reads m_reply when a request arrives, not when the server is made. A test
        // therefore changes the answer by assigning m_reply before the next upload.
        m_server = std::make_unique<LoopbackHttpsServer>(m_certificate,
                                                         [this](const LoopbackHttpsServer::Request&) { return m_reply; });
        ASSERT_TRUE(m_server->Listen());
        for (const char* key : {"server.0.api_host", "server.1.api_host", "server.2.api_host"}) {
            pal::system::DeviceModel::GetInstance().SetSetting(String(key), String(m_server->BaseUrl()));
        }
        TolvoApi::GetInstance()->SetAccessToken(String(L"0a1b2c"));
        UseBook("book.vcf");
    }

    // The contacts manager goes first, since destroying it drops its open upload through the
    // transport. The server outlives both clients, and the trusted bundle is reset because it is
    // set outside the fixture and would otherwise carry over to the next test.
    void TearDown() override
    {
        ContactsManager::DestroyInstance();
        NetworkManager::DestroyInstance();
        TolvoApi::DestroyInstance();
        m_server.reset();
        pal::test::SetTrustedCaBundle("");
    }

    // Uploads and waits for the outcome.
    void Upload()
    {
        // The count is taken first so that the check at the end proves a new request arrived, even
        // when earlier uploads are still in the server's list.
        const std::size_t before = m_server->Requests().size();
        ASSERT_EQ(E_SUCCESS, ContactsManager::GetInstance()->ShareAddrbook());
        // No open connection means the request has ended, with or without a usable reply; what
        // became of the reply is for the test to check.
        ASSERT_TRUE(pal::test::RunUntil(
            [&] { return NetworkManager::GetInstance()->GetNumberOfConnections() == 0; }, 10000));
        ASSERT_LT(before, m_server->Requests().size());  // the transport may try a dropped connection again
    }

    // The stored rows and both contact lists are compared together, so a reply that altered just
    // one of them is still noticed. Order counts, as the members are vectors.
    struct State {
        std::vector<std::string> rows;
        std::vector<std::string> users;
        std::vector<std::string> others;
        bool operator==(const State& other) const
        {
            return rows == other.rows && users == other.users && others == other.others;
        }
    };
    State Current() const
    {
        ContactsManager* manager = ContactsManager::GetInstance();
        return {StoredRows(), Names(manager->GetTolvoContacts()), Names(manager->GetNonTolvoContacts())};
    }

    TestCertificateAuthority m_ca;
    TestCertificateAuthority::ServerCertificate m_certificate;
    std::unique_ptr<LoopbackHttpsServer> m_server;
    Reply m_reply = Json(200, GOOD_REPLY);
};

TEST_F(ShareAddrbookTest, TheRequestCarriesTheWholeBookAsStored)
{
    // Pairs of the stored attribute and the number expected in the body. Text that is not a number
    // as a whole gives 1, so "12x" is not read as 12, while a negative number goes out as it
    // stands.
    const std::pair<const char*, const char*> gennums[] = {{"7", "7"}, {"abc", "1"}, {"", "1"}, {"12x", "1"}, {"-3", "-3"}};
    for (const auto& [attribute, sent] : gennums) {
        SCOPED_TRACE(attribute);
        // The manager is not recreated between rounds, so this also shows that the attribute is
        // read again for each upload.
        ASSERT_EQ(E_SUCCESS, TolvoConfiguration::GetInstance()->SetAttributeValue(CONFIGURATION_GENNUM, String(attribute)));
        Upload();
        const LoopbackHttpsServer::Request& request = m_server->Requests().back();
        EXPECT_EQ("POST", request.method);
        // Position 0 makes this a prefix check; the udid value that follows is left open.
        EXPECT_EQ(0u, request.target.find("/1/share_address_book?format=json&udid=")) << request.target;
        EXPECT_NE(std::string::npos, request.target.find("&access_token=0a1b2c")) << request.target;
        // Compares the whole text, so the order of contacts, keys and numbers is part of what is
        // tested.
        EXPECT_EQ(std::string(BOOK_BODY) + sent + "}", request.body);
    }
}

TEST_F(ShareAddrbookTest, NamesAreWrittenAsJsonTextAndAnEmptyBookIsSentEmpty)
{
    // Replaces the book chosen in SetUp. With no contacts the list must still be present as [],
    // and gennum is 1 because no attribute was set.
    UseBook("empty.vcf");
    Upload();
    EXPECT_EQ(R"({"address_book_list":[],"gennum":1})", m_server->Requests().back().body);
    EXPECT_TRUE(StoredRows().empty());

    Osp::Social::Contact contact;
    // Quotes and a backslash have to be escaped in JSON; the accented, Chinese and emoji
    // characters may stay as UTF-8. The emoji lies beyond U+FFFF, which shows that such characters
    // survive the string conversions.
    ASSERT_EQ(E_SUCCESS, contact.SetValue(Osp::Social::CONTACT_PROPERTY_ID_DISPLAY_NAME,
                                          String("Zo\u00eb \"Z\" \\ \u6771\u4eac \U0001F600")));
    // A quote inside the number shows that numbers are escaped like names and are sent with their
    // original punctuation.
    ASSERT_EQ(E_SUCCESS, contact.AddPhoneNumber(Osp::Social::PhoneNumber(Osp::Social::PHONENUMBER_TYPE_MOBILE,
                                                                         String("+1 (555) 010\"9"))));
    pal::social::RecordId id = 0;
    ASSERT_EQ(E_SUCCESS, pal::test::AddressbookEditor::Add(contact, id));
    // The change event rebuilds the lists and uploads by itself.
    ASSERT_TRUE(pal::test::RunUntil([&] { return m_server->Requests().size() == 2; }, 10000));
    // The request reaching the server does not mean that the client has dealt with the reply, so
    // the transport is given time to finish as well.
    ASSERT_TRUE(pal::test::RunUntil(
        [&] { return NetworkManager::GetInstance()->GetNumberOfConnections() == 0; }, 10000));
    EXPECT_EQ("{\"address_book_list\":[{\"name\":\"Zo\u00eb \\\"Z\\\" \\\\ \u6771\u4eac \U0001F600\","
              "\"phone_list\":[\"+1 (555) 010\\\"9\"]}],\"gennum\":1}",
              m_server->Requests().back().body);
}

TEST_F(ShareAddrbookTest, RepliesThatDoNotDescribeTheBookChangeNothing)
{
    const auto ids = RecordIds();
    // Applies GOOD_REPLY first to get a filled state. Starting from an empty one, a reply that
    // wrongly cleared the lists would go unnoticed.
    Upload();
    const State applied = Current();
    const std::string ana = std::to_string(ids.at("Ana Lima"));
    const std::string dan = std::to_string(ids.at("Dan Shared"));
    const std::string carla = std::to_string(ids.at("Carla Souza"));
    // A row reads record id, canonized number, original number, then 1 for registered or 0 for
    // not. Bruno and Empty Number were not mentioned in the reply: they have no row but still
    // count as non-users.
    ASSERT_EQ((State{{ana + "|5511999990001|+55 11 99999-0001|1", carla + "|442079460958|+44 20 7946 0958|0",
                      dan + "|5511999990001|+55 11 99999-0001|1"},
                     {"Ana Lima", "Dan Shared"},
                     {"Bruno Reis", "Carla Souza", "Empty Number"}}),
              applied);

    // The transport hands an absolute Location to its listener as if it were the body, so the
    // manager receives a bare URL here and has to reject it as a reply.
    Reply redirect = Json(302, "");
    redirect.headers.push_back({"Location", "https://localhost/elsewhere"});
    Reply closed;
    closed.action = Reply::Action::Close;
    // A 400 reaches the listener as data, just like a 200, so the manager must judge these bodies
    // by their content. The JSON cases cover a wrong outermost type and lists that are an object
    // or a string.
    const std::pair<const char*, Reply> replies[] = {
        {"400 without lists", Json(400, "{}")},
        {"400 with a status", Json(400, R"({"status":-3})")},
        {"redirect", redirect},
        {"not JSON", Json(200, "<html>busy</html>")},
        {"empty body", Json(200, "")},
        {"a JSON array", Json(200, R"([{"registered_numbers":[]}])")},
        {"lists of another type", Json(200, R"({"registered_numbers":{},"not_registered_numbers":"none"})")},
        {"server error", Json(500, GOOD_REPLY)},
        {"connection closed", closed},
    };
    for (const auto& [title, reply] : replies) {
        SCOPED_TRACE(title);
        m_reply = reply;
        Upload();
        // Compares with the first applied state each round, so a change made by one reply would
        // also show in the rounds after it.
        EXPECT_EQ(applied, Current());
    }
    // A reply with lists, even empty ones, is the service's word: every contact is a non-user.
    m_reply = Json(200, R"({"registered_numbers":[],"status":0})");
    // One of the two lists is enough for the reply to be applied. The old rows are removed, which
    // moves Ana and Dan to the non-users.
    Upload();
    EXPECT_EQ((State{{}, {}, {"Ana Lima", "Bruno Reis", "Carla Souza", "Dan Shared", "Empty Number"}}), Current());
}

TEST_F(ShareAddrbookTest, AReplyIsMatchedNumberByNumber)
{
    const auto ids = RecordIds();
    // Carla's number is in both lists and must end up registered. Ana's second number lacks its
    // canonized form in the first list, which ends the reading of that list; Bruno's 0002 comes
    // after it and is therefore taken from the second list, as not registered.
    m_reply = Json(200,
                   R"({"registered_numbers":[)"
                   R"({"original_number":"+55 11 99999-0001","canonized_number":"5511999990001"},)"
                   R"({"original_number":"011 98888-0003","canonized_number":"5511988880003"},)"
                   R"({"original_number":"+44 20 7946 0958","canonized_number":"442079460958"},)"
                   R"({"original_number":"+55 11 3333-0000"},)"
                   R"({"original_number":"011 98888-0002","canonized_number":"5511988880002"}],)"
                   R"("not_registered_numbers":[)"
                   R"({"original_number":"+44 20 7946 0958","canonized_number":"442079460958"},)"
                   R"({"original_number":"+55 11 3333-0000","canonized_number":"551133330000"},)"
                   R"({"original_number":"011 98888-0002","canonized_number":"5511988880002"}],"other":1})");
    Upload();
    const auto id = [&](const char* name) { return std::to_string(ids.at(name)); };
    // Per contact in book order, its numbers mobile first; the pair after the incomplete one is not read.
    EXPECT_EQ((std::vector<std::string>{id("Ana Lima") + "|5511999990001|+55 11 99999-0001|1",
                                        id("Ana Lima") + "|551133330000|+55 11 3333-0000|0",
                                        id("Bruno Reis") + "|5511988880003|011 98888-0003|1",
                                        id("Bruno Reis") + "|5511988880002|011 98888-0002|0",
                                        id("Carla Souza") + "|442079460958|+44 20 7946 0958|1",
                                        id("Dan Shared") + "|5511999990001|+55 11 99999-0001|1"}),
              StoredRows());
    ContactsManager* manager = ContactsManager::GetInstance();
    // One registered number makes a contact a user, so Ana and Bruno are listed although their
    // other number is not registered.
    EXPECT_EQ((std::vector<std::string>{"Ana Lima", "Bruno Reis", "Carla Souza", "Dan Shared"}),
              Names(manager->GetTolvoContacts()));
    // Index 1 is Bruno in book order. His 5511988880002 is stored with 0 and must not be offered
    // as a service number.
    EXPECT_EQ((std::vector<std::string>{"5511988880003"}), ServiceNumbers(manager->GetAllContacts()[1]));

    // What was stored is what the next start reads.
    ContactsManager::DestroyInstance();
    // The old pointer died with the instance and has to be fetched again. No upload runs after
    // this, so the lists below can come only from storage.
    manager = ContactsManager::GetInstance();
    EXPECT_EQ((std::vector<std::string>{"Ana Lima", "Bruno Reis", "Carla Souza", "Dan Shared"}),
              Names(manager->GetTolvoContacts()));
    EXPECT_EQ((std::vector<std::string>{"5511999990001"}), ServiceNumbers(manager->GetAllContacts()[0]));
}

}  // namespace

// An upload still in flight when the manager and then the transport go is freed with them (the
// leak checker of the sanitizer build fails this test otherwise).
TEST_F(ShareAddrbookTest, AnUploadInFlightIsFreedWhenTheManagerGoes)
{
    // The event loop is not run between this call and the destruction, so no reply can end the
    // upload first and it still counts as open.
    ASSERT_EQ(E_SUCCESS, ContactsManager::GetInstance()->ShareAddrbook());
    ASSERT_EQ(1, NetworkManager::GetInstance()->GetNumberOfConnections());
    ContactsManager::DestroyInstance();
    EXPECT_EQ(0, NetworkManager::GetInstance()->GetNumberOfConnections());
    NetworkManager::DestroyInstance();
    // Runs whatever is still queued once both objects are gone, so a late callback would happen
    // inside this test. TearDown destroys the singletons again, which must be harmless.
    ASSERT_TRUE(pal::test::RunUntilIdle());
}
