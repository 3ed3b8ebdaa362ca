// The account file, the device id and the stream dispatcher.
#include <sys/stat.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "NetworkFixture.h"
#include "common/TolvoConfiguration.h"
#include "network/IContactsStreamConsumer.h"
#include "network/IConversationStreamConsumer.h"
#include "network/MessageDeliveredStreamBody.h"
#include "network/MessageReceivedStreamBody.h"
#include "network/RegisteredNumbersStreamBody.h"
#include "network/SystemMessageReceived.h"
#include "network/TolvoApi.h"
#include "network/UnregisteredNumbersStreamBody.h"
#include "network/UserIsTypingStreamBody.h"
#include "pal/io/File.h"
#include "pal/test/Faults.h"

using pal::base::String;

namespace {

const char* const ACCOUNT = "/Home/ApiConfig/api.cfg";
// A fixed id in the accepted form, 40 lowercase hex digits, so that saved files can be compared
// byte for byte and a newly generated id can be told from a loaded one.
const std::string UDID = "00112233445566778899aabbccddeeff00112233";

// Upper case digits are refused too, not only a wrong length.
bool IsUdid(const String& udid)
{
    const std::string text = udid.ToStdString();
    return text.size() == 40 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

class TolvoApiTest : public NetworkFixture {
protected:
    // Drops the single instance so that the next one has to load the account from disk. Pointers
    // from an earlier GetInstance are dangling after this call, and values that were not saved are
    // lost.
    TolvoApi* FreshStore()
    {
        TolvoApi::DestroyInstance();
        return TolvoApi::GetInstance();
    }
};

// The setters run in the order of the lines in the file. There are twelve of them for thirteen
// lines: the twelfth line, between the IDD code and location sharing, is not set from here.
TEST_F(TolvoApiTest, SaveWritesThirteenLinesOwnerOnlyAndLoadGivesEveryFieldBack)
{
    TolvoApi* api = TolvoApi::GetInstance();
    api->SetRegistrationState(TolvoApi::REGISTRATION_ACTIVATED);
    api->SetUdid(String(UDID));
    api->SetSpareString1(String("spare one"));
    api->SetAccessToken(String("0f0f0f0f"));
    api->SetPhoneNumber(String("600123456"));
    api->SetSpareString2(String("spare two"));
    api->SetSpareString3(String("spare three"));
    api->SetSpareInteger(17);
    api->SetCc(String("ES"));
    api->SetDeviceKey(String("d3v1c3k3y0"));
    api->SetIddCode(String("34"));
    api->SetLocationSharing(1);
    ASSERT_EQ(api->SaveFile(), E_SUCCESS);

    // The fixture text comes without the line feed that ends the last line of a saved file, so it
    // is added here.
    EXPECT_EQ(ReadDeviceFile(ACCOUNT), ReadFixture("account_full.cfg") + "\n");
    struct stat info {};
    ASSERT_EQ(stat(m_device.HostPath(ACCOUNT).c_str(), &info), 0);
    // The mask leaves only the permission bits. The file holds the access token and the device
    // key, so group and others get no access.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    TolvoApi* loaded = FreshStore();
    EXPECT_EQ(loaded->GetRegistrationState(), TolvoApi::REGISTRATION_ACTIVATED);
    EXPECT_EQ(loaded->GetUdid().ToStdString(), UDID);
    EXPECT_EQ(loaded->GetSpareString1().ToStdString(), "spare one");
    EXPECT_EQ(loaded->GetAccessToken().ToStdString(), "0f0f0f0f");
    EXPECT_EQ(loaded->GetPhoneNumber().ToStdString(), "600123456");
    EXPECT_EQ(loaded->GetSpareString2().ToStdString(), "spare two");
    EXPECT_EQ(loaded->GetSpareString3().ToStdString(), "spare three");
    EXPECT_EQ(loaded->GetSpareInteger(), 17);
    EXPECT_EQ(loaded->GetCc().ToStdString(), "ES");
    EXPECT_EQ(loaded->GetDeviceKey().ToStdString(), "d3v1c3k3y0");
    EXPECT_EQ(loaded->GetIddCode().ToStdString(), "34");
    EXPECT_EQ(loaded->GetLocationSharing(), 1);
}

// Whatever the file looks like, the store must come up with a valid id and with defaults in place
// of the values it can't use.
TEST_F(TolvoApiTest, MalformedFilesLoadToTheExpectedStore)
{
    const std::string full = ReadFixture("account_full.cfg") + "\n";
    struct Case {
        const char* name;
        // Points into the strings built below, which therefore have to be declared before the
        // table and outlive it.
        const char* content;  // null: no file
        int state;
        bool sameUdid;
        std::string token;
        int spareInteger;
        int locationSharing;
    };
    // The state is a single digit, so cutting one character and putting 7 in front changes the
    // first line alone. An unknown state loads as 0 and the other fields are kept.
    const std::string badState = "7" + full.substr(1);
    // Only the digit goes and its line feed stays, so the first line is empty and the id is still
    // found on the second.
    const std::string emptyState = full.substr(1);
    // Blanks around the token are trimmed. "x17" and "yes" are not numbers, so both integers load
    // as 0 without disturbing the lines around them.
    const std::string blanksToken = "3\n" + UDID + "\nspare one\n  0f0f0f0f \t\n600123456\nspare two\nspare three\n"
                                    "x17\nES\nd3v1c3k3y0\n34\n2.1.20\nyes\n";
    // The empty third line still counts as a line, which keeps the token on the fourth. The
    // carriage returns must not end up in the id or the token.
    const std::string crlf = "3\r\n" + UDID + "\r\n\r\n0f0f0f0f\r\n";
    const std::string noFinalLf = full.substr(0, full.size() - 1);
    // The file with three lines keeps its state 3 but gets a new id, although its second line
    // holds a valid one; the CRLF file, one line longer, keeps both. Without the final line feed
    // the last line still counts, hence location sharing 1.
    const std::vector<Case> cases = {
        {"missing", nullptr, 0, false, "", 0, 0},
        {"empty", "", 0, false, "", 0, 0},
        {"three lines", "3\n00112233445566778899aabbccddeeff00112233\nspare\n", 3, false, "", 0, 0},
        {"state 7", badState.c_str(), 0, true, "0f0f0f0f", 17, 1},
        {"empty state", emptyState.c_str(), 0, true, "0f0f0f0f", 17, 1},
        {"blanks and bad numbers", blanksToken.c_str(), 3, true, "0f0f0f0f", 0, 0},
        {"CRLF lines", crlf.c_str(), 3, true, "0f0f0f0f", 0, 0},
        {"no final LF", noFinalLf.c_str(), 3, true, "0f0f0f0f", 17, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.content == nullptr) {
            (void)pal::io::File::Remove(String(ACCOUNT));
        } else {
            WriteDeviceFile(ACCOUNT, c.content);
        }
        // The store has to be recreated after the file is in place, because the account is read
        // when the instance is made.
        TolvoApi* api = FreshStore();
        EXPECT_EQ(api->GetRegistrationState(), c.state);
        // Holds for every row: where the file gives no usable id, one has been generated.
        EXPECT_TRUE(IsUdid(api->GetUdid()));
        EXPECT_EQ(api->GetUdid().ToStdString() == UDID, c.sameUdid);
        EXPECT_EQ(api->GetAccessToken().ToStdString(), c.token);
        EXPECT_EQ(api->GetSpareInteger(), c.spareInteger);
        EXPECT_EQ(api->GetLocationSharing(), c.locationSharing);
    }
}

TEST_F(TolvoApiTest, LineBreaksInValuesCannotShiftTheLines)
{
    TolvoApi* api = TolvoApi::GetInstance();
    api->SetUdid(String(UDID));
    api->SetPhoneNumber(String("600\n123"));
    api->SetDeviceKey(String("ab\r\ncd"));
    api->SetRegistrationState(9);  // refused: stays 0
    ASSERT_EQ(api->SaveFile(), E_SUCCESS);
    const std::string content = ReadDeviceFile(ACCOUNT);
    // One line feed for each of the thirteen lines; a break let through from a value would raise
    // the count.
    EXPECT_EQ(std::count(content.begin(), content.end(), '\n'), 13);
    EXPECT_EQ(content.substr(0, 2), "0\n");
    TolvoApi* loaded = FreshStore();
    EXPECT_EQ(loaded->GetPhoneNumber().ToStdString(), "600123");
    EXPECT_EQ(loaded->GetDeviceKey().ToStdString(), "abcd");
    // The IDD code is the line after the device key. Had the break in "ab\r\ncd" been written,
    // "cd" would have been loaded here.
    EXPECT_EQ(loaded->GetIddCode().ToStdString(), "");
}

// A save goes to api.cfg.new first and reaches the account only once that file is complete, so a
// failure at any point before leaves the old registration readable.
TEST_F(TolvoApiTest, AFailedSaveLeavesTheRegistrationOnDisk)
{
    TolvoApi* api = TolvoApi::GetInstance();
    api->SetUdid(String(UDID));
    api->SetRegistrationState(TolvoApi::REGISTRATION_ACTIVATED);
    api->SetDeviceKey(String("k1"));
    ASSERT_EQ(api->SaveFile(), E_SUCCESS);
    const std::string before = ReadDeviceFile(ACCOUNT);

    // The new file cannot be written (a crash or a full disk half-way): the old one stays whole.
    pal::test::MakePathUnwritable("/Home/ApiConfig/api.cfg.new");
    api->SetDeviceKey(String("k2"));
    // An EXPECT and not an ASSERT, so that the path is made writable again below even if this
    // check fails.
    EXPECT_NE(api->SaveFile(), E_SUCCESS);
    pal::test::MakePathUnwritable("/Home/ApiConfig/api.cfg.new", false);
    EXPECT_EQ(ReadDeviceFile(ACCOUNT), before);

    // A partial new file left by a crash is never read as the account.
    WriteDeviceFile("/Home/ApiConfig/api.cfg.new", "0\n");
    TolvoApi* loaded = FreshStore();
    EXPECT_EQ(loaded->GetRegistrationState(), TolvoApi::REGISTRATION_ACTIVATED);
    // The key is k1 and not k2: the changed key was only in memory, and destroying the store did
    // not save it.
    EXPECT_EQ(loaded->GetDeviceKey().ToStdString(), "k1");
    // The next save replaces the leftover and the account alike.
    ASSERT_EQ(loaded->SaveFile(), E_SUCCESS);
    // Saving k1 again gives the same bytes as before, so nothing of the leftover "0" file has
    // found its way into the account.
    EXPECT_EQ(ReadDeviceFile(ACCOUNT), before);
}

TEST_F(TolvoApiTest, ResetEmptiesTheFileButKeepsMemory)
{
    TolvoApi* api = TolvoApi::GetInstance();
    api->SetPhoneNumber(String("600123456"));
    ASSERT_EQ(api->SaveFile(), E_SUCCESS);
    ASSERT_EQ(api->ResetData(), E_SUCCESS);
    EXPECT_EQ(ReadDeviceFile(ACCOUNT), "");
    // The two now disagree: another save from this instance would write the number back to the
    // emptied file.
    EXPECT_EQ(api->GetPhoneNumber().ToStdString(), "600123456");
}

TEST_F(TolvoApiTest, DeviceIdsAreFreshRandomHex)
{
    TolvoApi* api = TolvoApi::GetInstance();
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        const String digits = api->getRandomImei();
        ASSERT_EQ(digits.GetLength(), 15);
        // The digits run from 0 to 8, so a 9 fails the test.
        EXPECT_EQ(digits.ToStdString().find_first_not_of("012345678"), std::string::npos);
        api->GenerateUdid();
        ASSERT_TRUE(IsUdid(api->GetUdid()));
        // A set drops duplicates, so the final size reaches 20 only if no id came up twice.
        seen.insert(api->GetUdid().ToStdString());
    }
    // Generated within the same second, every one differs.
    EXPECT_EQ(seen.size(), 20u);
}

// The copy in the configuration is asked only while the store has no token of its own; once one is
// set in memory, it wins and the copy is ignored.
TEST_F(TolvoApiTest, AccessTokenFallsBackToTheConfigurationCopy)
{
    TolvoApi* api = TolvoApi::GetInstance();
    EXPECT_EQ(api->GetAccessToken().ToStdString(), "");
    ASSERT_EQ(TolvoConfiguration::GetInstance()->SetAttributeValue(CONFIGURATION_ACCESS_TOKEN, String("fromdb")),
              E_SUCCESS);
    EXPECT_EQ(api->GetAccessToken().ToStdString(), "fromdb");
    api->SetAccessToken(String("inmemory"));
    EXPECT_EQ(api->GetAccessToken().ToStdString(), "inmemory");
}

// Records each consumer call as "<kind>:<detail>".
class RecordingConsumers : public IConversationStreamConsumer, public IContactsStreamConsumer {
public:
    // One list for both interfaces, so a message that reached two consumer methods would show up
    // as two entries.
    std::vector<std::string> calls;
    void MessageDelivered(MessageDeliveredStreamBody& b) override
    {
        calls.push_back("delivered:" + b.GetMessageToken().ToStdString());
    }
    void MessageReceived(MessageReceivedStreamBody& b) override
    {
        calls.push_back("received:" + b.GetMessageToken().ToStdString());
    }
    void UserIsTyping(UserIsTypingStreamBody& b) override { calls.push_back("typing:" + b.GetFromNumber().ToStdString()); }
    void TreatSystemMessageReceived(SystemMessageReceived& b) override
    {
        calls.push_back("system:" + b.GetFrom().ToStdString());
    }
    void RequestMessagesAndNotifications() override { calls.push_back("poll"); }
    void RegisterNumber(const RegisteredNumbersStreamBody& b) override
    {
        calls.push_back("registered:" + std::to_string(b.GetNumbers().size()));
    }
    void UnregisterNumber(const UnregisteredNumbersStreamBody& b) override
    {
        calls.push_back("unregistered:" + std::to_string(b.GetNumbers().size()));
    }
};

// The expected call is compared with the whole list, so a second call fails as surely as a missing
// one.
TEST_F(TolvoApiTest, DispatchHandsEachKindToItsConsumerOnce)
{
    struct Case {
        const char* name;
        std::string message;
        std::string expected;  // empty: nothing is called
    };
    // Kinds differ in what a failed parse means. Broken delivered and received messages are
    // dropped, while the registered list is handed on with the two numbers read before its bad
    // element. The partial typing notice arrives with an empty number, because reading stopped at
    // "active". In the "kind late" row the name starts at byte 5, too far in to be recognised.
    const std::vector<Case> cases = {
        {"delivered", ReadFixture("message_delivered.json"), "delivered:9223372036854775807"},
        {"delivered without token", R"({"message_delivered":{"message_seq":3,"time_delivered":5}})", ""},
        {"delivered broken", R"({"message_delivered":{"message_token":12,"time_delivered":5}})", ""},
        {"received", ReadFixture("message_received_text.json"), "received:1234567890123456789"},
        {"received broken", R"({"message_received":{"bucket_name":"","download_id":""}})", ""},
        {"typing", ReadFixture("user_is_typing.json"), "typing:34600111222"},
        {"typing partial", R"({"user_is_typing":{"active":"yes","from_number":"1"}})", "typing:"},
        {"registered", ReadFixture("registered_numbers.json"), "registered:2"},
        {"unregistered", ReadFixture("unregistered_numbers.json"), "unregistered:2"},
        {"system", ReadFixture("system_message_received.json"), "system:service"},
        {"kind late", R"({   "message_received":{}})", ""},
        {"unknown kind", R"({"something_else":{}})", ""},
        {"not json", "{\"message_delivered\":", ""},
    };
    RecordingConsumers consumers;
    TolvoApi* api = TolvoApi::GetInstance();
    api->SetConversationConsumer(&consumers);
    api->SetContactsConsumer(&consumers);
    for (const Case& c : cases) {
        consumers.calls.clear();
        api->OnStreamReceivedN(MakeBuffer(c.message).release());  // the dispatcher deletes it (ASan checks)
        // An empty expectation has to become an empty list; a list holding one empty string would
        // not equal "no calls".
        const std::vector<std::string> expected =
            c.expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.expected};
        EXPECT_EQ(consumers.calls, expected) << c.name;
    }
    // The store outlives this test while the consumers are local, so their pointers must be taken
    // out before the function returns.
    api->SetConversationConsumer(nullptr);
    api->SetContactsConsumer(nullptr);
    api->OnStreamReceivedN(MakeBuffer(ReadFixture("message_delivered.json")).release());  // no consumer: dropped
}

}  // namespace
