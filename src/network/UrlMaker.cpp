/*
 * Builds the host and full address of each service request, without sending anything. A method
 * collects its pairs, mostly from TolvoApi, and Make puts the host for the current environment in
 * front. Requests made through ApiRequest carry a token placeholder that is not filled in here,
 * while GetRecentMessages inserts the actual token. Values pass through EncodeValue before they
 * enter a query.
 */
#include "network/UrlMaker.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/TolvoConfiguration.h"
#include "network/NetworkSettings.h"
#include "network/TolvoApi.h"
#include "network/TolvoCripto.h"
#include "notification/PushMessageHandle.h"
#include "pal/security/crypto/Md5Hash.h"

using Osp::Base::String;

// Read it through GetEnvironment, which checks the range.
unsigned char UrlMaker::m_actualServer = 0;

namespace {

// Appended as it stands, not through AddPair: encoding would turn the angle brackets into %3C and
// %3E, and a search for the placeholder would no longer find it.
constexpr const wchar_t* ACCESS_TOKEN_PART = L"&access_token=<ACCESS_TOKEN>";

UrlnHost Make(NetworkSettings::HostKind kind, const String& pathAndQuery)
{
    UrlnHost request;
    request.host = NetworkSettings::GetHostBase(kind, UrlMaker::GetEnvironment());
    // The version part belongs to the host field as well, so it must be added before the copy: for
    // a base B and "activate?format=json", host is "B/1/" and url is "B/1/activate?format=json".
    request.host.Append(L"/1/");
    request.url = request.host;
    request.url.Append(pathAndQuery);
    return request;
}

// "&key=" followed by the encoded value.
void AddPair(String& query, const wchar_t* key, const String& value)
{
    // The separator always comes first, so the query must already hold a first pair after its
    // question mark. The key is added unencoded and must be plain text.
    query.Append(L"&");
    query.Append(key);
    query.Append(L"=");
    query.Append(UrlMaker::EncodeValue(value));
}

void AddSimPart(String& query, const wchar_t* key, int code)
{
    // ReadSim's -1 for an unreadable SIM is sent as 0, so the parameter is present in either case.
    AddPair(query, key, String(std::to_string(code < 0 ? 0 : code)));
}

String Udid() { return TolvoApi::GetInstance()->GetUdid(); }

// A main API request: "<name>?format=json", the given pairs, the udid and the token placeholder.
UrlnHost ApiRequest(const wchar_t* name, const std::vector<std::pair<const wchar_t*, String>>& pairs = {})
{
    String query(name);
    query.Append(L"?format=json");
    for (const auto& [key, value] : pairs) AddPair(query, key, value);
    AddPair(query, L"udid", Udid());
    query.Append(ACCESS_TOKEN_PART);
    return Make(NetworkSettings::HOST_API, query);
}

}  // namespace

int UrlMaker::GetEnvironment()
{
    // The index is unsigned, so only the upper bound needs a test; a value beyond it selects the
    // default environment.
    return m_actualServer < TolvoConfiguration::SERVER_ENVIRONMENT_COUNT ? m_actualServer
                                                                          : TolvoConfiguration::DEFAULT_SERVER_ENVIRONMENT;
}

// Percent-encodes byte by byte, leaving only letters, digits and - . _ ~ as they are: "a b+"
// becomes "a%20b%2B". An already encoded value would be encoded twice, since % is escaped too.
String UrlMaker::EncodeValue(const String& value)
{
    static const char HEX[] = "0123456789ABCDEF";
    const std::string bytes = value.ToStdString();
    std::string encoded;
    encoded.reserve(bytes.size());
    // The unsigned type matters: a signed byte of 0x80 or more would be negative, and c >> 4 would
    // then index outside HEX.
    for (const unsigned char c : bytes) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            encoded.push_back(static_cast<char>(c));
        } else {
            encoded.push_back('%');
            encoded.push_back(HEX[c >> 4]);
            encoded.push_back(HEX[c & 0x0F]);
        }
    }
    return String(encoded);
}

// Number and country codes come from the arguments, so they need not be stored in TolvoApi
// beforehand; the udid must be, as the request reads it there.
UrlnHost UrlMaker::Register(const String& iddCode, const String& countryCode, const String& phoneNumber)
{
    const String pushToken = PushMessageHandle::GetInstance()->GetPushToken();
    TolvoApi* api = TolvoApi::GetInstance();
    String query(L"register?format=json");
    AddPair(query, L"developer_id", NetworkSettings::GetDeveloperId());
    AddPair(query, L"phone_number", phoneNumber);
    AddPair(query, L"country_idd_code", iddCode);
    AddPair(query, L"cc", countryCode);
    AddSimPart(query, L"mcc", api->GetMcc());
    AddSimPart(query, L"mnc", api->GetMnc());
    AddPair(query, L"device_type", api->GetDeviceType());
    AddPair(query, L"system_version", api->GetSystemVersion());
    AddPair(query, L"tolvo_version", api->GetApplicationVersion());
    AddPair(query, L"udid", api->GetUdid());
    // Without a push token the whole parameter is left out, not sent empty.
    if (!pushToken.IsEmpty()) AddPair(query, L"push_token", pushToken);
    return Make(NetworkSettings::HOST_REGISTER, query);
}

UrlnHost UrlMaker::Activate(const String& activationCode)
{
    String query(L"activate?format=json");
    AddPair(query, L"activation_code", activationCode);
    AddPair(query, L"udid", Udid());
    return Make(NetworkSettings::HOST_REGISTER, query);
}

// Reads the number, device key and dialling code from the stored account, so build this request
// before clearing them.
UrlnHost UrlMaker::Deactivate()
{
    TolvoApi* api = TolvoApi::GetInstance();
    String query(L"deactivate?format=json");
    AddPair(query, L"phone_number", api->GetPhoneNumber());
    AddPair(query, L"device_key", api->GetDeviceKey());
    AddPair(query, L"udid", api->GetUdid());
    AddPair(query, L"country_idd_code", api->GetIddCode());
    return Make(NetworkSettings::HOST_REGISTER, query);
}

UrlnHost UrlMaker::GetDefaultCountryCode()
{
    TolvoApi* api = TolvoApi::GetInstance();
    String query(L"get_default_country?format=json");
    AddSimPart(query, L"mcc", api->GetMcc());
    AddSimPart(query, L"mnc", api->GetMnc());
    return Make(NetworkSettings::HOST_REGISTER, query);
}

UrlnHost UrlMaker::UpdatePhone(const String& pushToken)
{
    // An empty token also triggers the push handler's own update; the request is still built and
    // carries an empty push_token, unlike in Register.
    if (pushToken.IsEmpty()) PushMessageHandle::GetInstance()->UpdatePhone();
    String query(L"update_phone?format=json");
    AddPair(query, L"push_token", pushToken);
    AddPair(query, L"udid", Udid());
    AddPair(query, L"system_version", TolvoApi::GetInstance()->GetSystemVersion());
    return Make(NetworkSettings::HOST_REGISTER, query);
}

UrlnHost UrlMaker::ShareAddressBook()
{
    return ApiRequest(L"share_address_book");
}

UrlnHost UrlMaker::SendText()
{
    // No pairs of its own: message content and recipient are not part of this address, and the
    // same holds for SendMedia.
    return ApiRequest(L"send_text");
}

UrlnHost UrlMaker::SendMedia()
{
    return ApiRequest(L"send_media");
}

UrlnHost UrlMaker::UserIsTyping(const String& phoneNumber, bool active)
{
    // Expects the number without its plus sign. The sign added here is encoded, so "123" is sent
    // as to_number=%2B123; a bare plus in a query is often read as a space.
    String number(L"+");
    number.Append(phoneNumber);
    return ApiRequest(L"user_is_typing", {{L"to_number", number}, {L"active", String(active ? L"1" : L"0")}});
}

UrlnHost UrlMaker::MessageReceived(String messageToken)
{
    return ApiRequest(L"message_received_ack", {{L"message_token", messageToken}});
}

UrlnHost UrlMaker::MessageDelivered(String messageToken)
{
    return ApiRequest(L"message_delivered_ack", {{L"message_token", messageToken}});
}

UrlnHost UrlMaker::GetRecentMessages()
{
    TolvoApi* api = TolvoApi::GetInstance();
    String query(L"get_recent_messages?format=json");
    AddPair(query, L"udid", api->GetUdid());
    // Takes the token in memory or, if that is empty, the configured one, and encodes it;
    // ApiRequest would add the placeholder instead.
    AddPair(query, L"access_token", api->GetAccessToken());
    return Make(NetworkSettings::HOST_API, query);
}

UrlnHost UrlMaker::UploadFile(const Osp::Base::ByteBuffer& data, const String& udid, int sequence,
                              const String& fileType)
{
    Osp::Security::Crypto::Md5Hash md5;
    std::unique_ptr<Osp::Base::ByteBuffer> digest(md5.GetHashN(data));
    // The 16 MD5 bytes become 32 lowercase hex digits. If no digest is produced, the checksum
    // parameter is sent empty.
    const String checksum = digest ? TolvoCripto::BytesToHex(*digest) : String();

    // The first pair is part of the starting text, so the AddPair calls can follow directly. The
    // udid is the caller's argument, not read from TolvoApi.
    String query(L"file_upload?offset=0");
    AddPair(query, L"udid", udid);
    AddPair(query, L"checksum", checksum);
    AddPair(query, L"filetype", fileType);
    AddPair(query, L"seq", String(std::to_string(sequence)));
    // The size is the buffer's limit, the end of its valid data, not its capacity.
    AddPair(query, L"filesize", String(std::to_string(data.GetLimit())));
    return Make(NetworkSettings::HOST_FILE, query);
}

UrlnHost UrlMaker::DownloadFile(const String& bucket, const String& objectId, const String& fileType)
{
    String query(L"file_download?");
    // The first pair is written by hand because AddPair would put "&" straight after the question
    // mark. This request carries neither udid nor token.
    query.Append(L"bucket=");
    query.Append(EncodeValue(bucket));
    AddPair(query, L"object_id", objectId);
    AddPair(query, L"filetype", fileType);
    return Make(NetworkSettings::HOST_FILE, query);
}
