// The exact URL of every request builder in every server environment.
#include <functional>
#include <string>
#include <vector>

#include "NetworkFixture.h"
#include "network/TolvoApi.h"
#include "network/UrlMaker.h"
#include "notification/PushMessageHandle.h"
#include "pal/system/DeviceModel.h"

using pal::base::String;

namespace {

const std::string UDID = "00112233445566778899aabbccddeeff00112233";
const std::string DEVELOPER_ID = "d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1";
// The end of most API requests. The builders leave the literal placeholder in the URL instead of
// the stored token; GetRecentMessages is the row below that carries the real one, cafe01.
const std::string TAIL = "&udid=" + UDID + "&access_token=<ACCESS_TOKEN>";

// Gives the URL builders known inputs: hosts for the three environments in the settings, and the
// account data in the TolvoApi singleton. A test then picks an environment through the static
// UrlMaker::m_actualServer and compares the built URL with literal text.
class UrlMakerTest : public NetworkFixture {
protected:
    void SetUp() override
    {
        // Every environment with hosts of its own, so a wrong table index shows.
        for (int env = 0; env < 3; ++env) {
            const std::string n = std::to_string(env);
            // Environment 0 registers over plain http and the others over https, so the scheme has
            // to come from the setting.
            SetSetting("server." + n + ".register_host", (env == 0 ? "http://reg" : "https://reg") + n + ".test");
            // The trailing slash must not be doubled: the expected URLs continue with a single
            // "/1/" after the port.
            SetSetting("server." + n + ".api_host", "https://api" + n + ".test:8443/");
            SetSetting("server." + n + ".file_host", "files" + n + ".test");  // no scheme: https
        }
        SetSetting("developer.id", DEVELOPER_ID);
        TolvoApi* api = TolvoApi::GetInstance();
        api->SetUdid(String(UDID));
        api->SetPhoneNumber(String("600123456"));
        api->SetIddCode(String("34"));
        api->SetCc(String("ES"));
        api->SetDeviceKey(String("deadbeef"));
        api->SetAccessToken(String("cafe01"));
    }
    // m_actualServer is static and outlives the fixture, so an index left here would choose the
    // hosts of the next test.
    void TearDown() override { UrlMaker::m_actualServer = 0; }
};

// The builder is kept as a function and not as a finished request, because the URL depends on the
// environment set just before the call.
struct UrlCase {
    const char* name;
    int environment;
    std::function<UrlnHost()> build;
    std::string expected;
};

TEST_F(UrlMakerTest, EveryBuilderInEveryEnvironmentGivesTheExactUrl)
{
    // Network code 1 appears as mnc=1: it is not padded to two digits.
    pal::system::DeviceModel::GetInstance().SetSim(214, 1);
    pal::base::ByteBuffer padded;  // capacity 64, data 3 bytes: size and checksum follow the data
    padded.Construct(64);
    padded.SetArray(reinterpret_cast<const pal::base::byte*>("abc"), 0, 3);
    // Flip moves the limit to 3 and the position to 0; the upload is measured from these and not
    // from the capacity.
    padded.Flip();
    pal::base::ByteBuffer empty;
    empty.Construct(0);

    const std::string registerQuery =
        "register?format=json&developer_id=" + DEVELOPER_ID +
        "&phone_number=600123456&country_idd_code=34&cc=ES&mcc=214&mnc=1&device_type=Samsung%20Wave%203"
        "&system_version=2.0.4&tolvo_version=2.1.20&udid=" + UDID;
    // Each row runs in one environment, and the numbers go round 0, 1, 2, so the register, API and
    // file hosts are each tried in all three. The checksum of an upload is the MD5 of its data,
    // which is defined for no data as well. Typing requests put a plus before the number, encoded
    // as %2B. The long message token is the top of the signed 64-bit range and must come through
    // digit for digit.
    const std::vector<UrlCase> cases = {
        {"register", 0, [] { return UrlMaker::Register(String("34"), String("ES"), String("600123456")); },
         "http://reg0.test/1/" + registerQuery},
        {"activate", 1, [] { return UrlMaker::Activate(String("1234")); },
         "https://reg1.test/1/activate?format=json&activation_code=1234&udid=" + UDID},
        {"deactivate", 2, [] { return UrlMaker::Deactivate(); },
         "https://reg2.test/1/deactivate?format=json&phone_number=600123456&device_key=deadbeef&udid=" + UDID +
             "&country_idd_code=34"},
        {"default country", 0, [] { return UrlMaker::GetDefaultCountryCode(); },
         "http://reg0.test/1/get_default_country?format=json&mcc=214&mnc=1"},
        {"update phone", 1, [] { return UrlMaker::UpdatePhone(String("push-1")); },
         "https://reg1.test/1/update_phone?format=json&push_token=push-1&udid=" + UDID + "&system_version=2.0.4"},
        {"share address book", 2, [] { return UrlMaker::ShareAddressBook(); },
         "https://api2.test:8443/1/share_address_book?format=json" + TAIL},
        {"send text", 0, [] { return UrlMaker::SendText(); }, "https://api0.test:8443/1/send_text?format=json" + TAIL},
        {"send media", 1, [] { return UrlMaker::SendMedia(); }, "https://api1.test:8443/1/send_media?format=json" + TAIL},
        {"typing on", 2, [] { return UrlMaker::UserIsTyping(String("34600111222"), true); },
         "https://api2.test:8443/1/user_is_typing?format=json&to_number=%2B34600111222&active=1" + TAIL},
        {"typing off", 0, [] { return UrlMaker::UserIsTyping(String("34600111222"), false); },
         "https://api0.test:8443/1/user_is_typing?format=json&to_number=%2B34600111222&active=0" + TAIL},
        {"received ack", 1, [] { return UrlMaker::MessageReceived(String("9223372036854775807")); },
         "https://api1.test:8443/1/message_received_ack?format=json&message_token=9223372036854775807" + TAIL},
        {"delivered ack", 2, [] { return UrlMaker::MessageDelivered(String("42")); },
         "https://api2.test:8443/1/message_delivered_ack?format=json&message_token=42" + TAIL},
        {"recent messages", 0, [] { return UrlMaker::GetRecentMessages(); },
         "https://api0.test:8443/1/get_recent_messages?format=json&udid=" + UDID + "&access_token=cafe01"},
        {"upload", 1, [&padded] { return UrlMaker::UploadFile(padded, String(UDID), -7, String("jpg")); },
         "https://files1.test/1/file_upload?offset=0&udid=" + UDID +
             "&checksum=900150983cd24fb0d6963f7d28e17f72&filetype=jpg&seq=-7&filesize=3"},
        {"upload empty", 2, [&empty] { return UrlMaker::UploadFile(empty, String(UDID), 5, String("jpg")); },
         "https://files2.test/1/file_upload?offset=0&udid=" + UDID +
             "&checksum=d41d8cd98f00b204e9800998ecf8427e&filetype=jpg&seq=5&filesize=0"},
        {"download", 0, [] { return UrlMaker::DownloadFile(String("pics"), String("1234567"), String("jpg")); },
         "https://files0.test/1/file_download?bucket=pics&object_id=1234567&filetype=jpg"},
    };
    for (const UrlCase& c : cases) {
        UrlMaker::m_actualServer = static_cast<unsigned char>(c.environment);
        const UrlnHost request = c.build();
        EXPECT_EQ(request.url.ToStdString(), c.expected) << c.name;
        // A request carries its host apart from the URL, and the two have to agree: the host runs
        // up to and including "/1/", and the URL goes on from there.
        EXPECT_TRUE(request.url.StartsWith(request.host, 0)) << c.name;
        EXPECT_TRUE(request.host.EndsWith(String("/1/"))) << c.name;
        EXPECT_TRUE(request.headers.empty()) << c.name;
    }
}

// Text typed by the user or sent by the service is percent-encoded before it enters the query, so
// an & or = inside a value cannot begin another parameter.
TEST_F(UrlMakerTest, ValuesFromOutsideCannotChangeTheRequest)
{
    struct Case {
        const char* name;
        std::function<UrlnHost()> build;
        std::string expected;
    };
    // Most fragments include the & after the value, which pins where it ends. "6 1+2&cc=XX"
    // becomes 6%201%2B2%26cc%3DXX, and the accented letter goes out as its two UTF-8 bytes,
    // %C3%A9.
    const std::vector<Case> cases = {
        {"typed number", [] { return UrlMaker::Register(String("34"), String("ES"), String("6 1+2&cc=XX")); },
         "&phone_number=6%201%2B2%26cc%3DXX&"},
        {"typed code", [] { return UrlMaker::Activate(String("12#34/..")); }, "&activation_code=12%2334%2F..&"},
        {"service ids", [] { return UrlMaker::DownloadFile(String("b?x=1"), String("7&udid=z"), String("jpg")); },
         "bucket=b%3Fx%3D1&object_id=7%26udid%3Dz&filetype=jpg"},
        {"non-ascii", [] { return UrlMaker::UserIsTyping(String(u"34\u00e9"), true); }, "to_number=%2B34%C3%A9&"},
    };
    for (const Case& c : cases) {
        const std::string url = c.build().url.ToStdString();
        EXPECT_NE(url.find(c.expected), std::string::npos) << c.name << ": " << url;
    }
}

TEST_F(UrlMakerTest, SimWithoutCodesAndTheDefaultHostsFromTheSettingsFile)
{
    pal::system::DeviceModel& device = pal::system::DeviceModel::GetInstance();
    device.ResetToDefaults();  // drops the hosts set above: the defaults file applies
    // With no SIM both codes are sent as 0; the parameters stay in the URL.
    device.SetSimPresent(false);
    UrlMaker::m_actualServer = 2;
    EXPECT_EQ(UrlMaker::GetDefaultCountryCode().url.ToStdString(),
              "https://localhost:8443/1/get_default_country?format=json&mcc=0&mnc=0");
    // An environment outside 0..2 falls back to the configured default instead of reading past the tables.
    UrlMaker::m_actualServer = 9;
    EXPECT_EQ(UrlMaker::GetEnvironment(), 2);
}

TEST_F(UrlMakerTest, PushTokenIsConsultedAndOnlySentWhenKnown)
{
    // Register asks PushMessageHandle for the id. With none known the parameter is left out
    // altogether.
    const UrlnHost without = UrlMaker::Register(String("34"), String("ES"), String("600123456"));
    EXPECT_TRUE(without.url.EndsWith(String("&udid=" + UDID)));
    EXPECT_TRUE(PushMessageHandle::GetInstance()->IsUpdatePending()) << "an empty id makes the update owed";

    // The old handler must go first, so that the next Register creates one that takes its id from
    // the new file. The first line is sent, encoded; the second is not.
    PushMessageHandle::DestroyInstance();
    WriteDeviceFile("/Home/Notifications/PushInfo.txt", "id/with+chars\nnext\n");
    const UrlnHost with = UrlMaker::Register(String("34"), String("ES"), String("600123456"));
    EXPECT_TRUE(with.url.EndsWith(String("&udid=" + UDID + "&push_token=id%2Fwith%2Bchars")));
    EXPECT_FALSE(PushMessageHandle::GetInstance()->IsUpdatePending());

    // Unlike Register, UpdatePhone keeps an empty push_token in the URL, and an empty id again
    // leaves an update owed.
    const UrlnHost update = UrlMaker::UpdatePhone(String());
    EXPECT_NE(update.url.ToStdString().find("update_phone?format=json&push_token=&udid="), std::string::npos);
    EXPECT_TRUE(PushMessageHandle::GetInstance()->IsUpdatePending());
}

}  // namespace
