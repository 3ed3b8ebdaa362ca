/*
 * Holds the account record in memory, exchanges it with a line-based text file, and routes
 * incoming stream messages to consumers. The first GetInstance call creates the single object and
 * fills it through loadFile. Setters change memory only, so a new value survives a restart only
 * after SaveFile. Loading and saving share no format table: the line order in SaveFile must match
 * the indexes used in loadFile. OnStreamReceivedN works apart from the file and needs its
 * consumers set beforehand, or the parsed message goes nowhere.
 */
#include "network/TolvoApi.h"

#include <sys/random.h>

#include <cerrno>
#include <memory>
#include <string>

#include "common/DebugLog.h"
#include "common/TolvoConfiguration.h"
#include "network/IContactsStreamConsumer.h"
#include "network/IConversationStreamConsumer.h"
#include "network/MessageDeliveredStreamBody.h"
#include "network/MessageReceivedStreamBody.h"
#include "network/RegisteredNumbersStreamBody.h"
#include "network/SystemMessageReceived.h"
#include "network/TolvoCripto.h"
#include "network/UnregisteredNumbersStreamBody.h"
#include "network/UserIsTypingStreamBody.h"
#include "pal/base/Integer.h"
#include "pal/io/File.h"
#include "pal/telephony/SimInfo.h"

using Osp::Base::ByteBuffer;
using Osp::Base::String;

// Owned by this class and deleted only in DestroyInstance; null means the account file has not
// been loaded yet.
TolvoApi* TolvoApi::m_instance = nullptr;

namespace {

// The temporary file sits beside the account file ("/Home/ApiConfig/api.cfg.new"), so the final
// step is a rename within one directory.
constexpr const wchar_t* TEMP_SUFFIX = L".new";
// Must equal the number of AppendLine calls in SaveFile; the highest index used in loadFile is one
// less, 12.
constexpr int ACCOUNT_LINE_COUNT = 13;
// The highest state accepted when loading, saving and setting, so a new enum value above it needs
// a change here.
constexpr int MAX_REGISTRATION_STATE = TolvoApi::REGISTRATION_ACTIVATED;

// Line breaks inside a value would shift every later line of the account file.
String WithoutLineBreaks(const String& value)
{
    // Works on a copy and joins the parts without a space: "ab\r\ncd" becomes "abcd".
    String clean(value);
    clean.Replace(String(L"\r"), String());
    clean.Replace(String(L"\n"), String());
    return clean;
}

// One line of the file without its line feed (and a carriage return before it).
String StripLineEnd(const String& line)
{
    String text(line);
    // The line feed must go first, since a carriage return is found only once it is the last
    // character: "abc\r\n" becomes "abc\r", then "abc". At most one of each is removed.
    if (text.EndsWith(String(L"\n"))) text.Remove(text.GetLength() - 1, 1);
    if (text.EndsWith(String(L"\r"))) text.Remove(text.GetLength() - 1, 1);
    return text;
}

// Leaves the field as it was when the text is empty or not a number, so the caller's starting
// value acts as the default. Parsing goes through a local so that a failed parse cannot touch the
// field.
void ParseInto(const String& text, int& field)
{
    int value = 0;
    if (!text.IsEmpty() && Osp::Base::Integer::Parse(text, value) == E_SUCCESS) field = value;
}

// Expects a value without line breaks; the string setters ensure that through WithoutLineBreaks.
void AppendLine(String& out, const String& value)
{
    out.Append(value);
    out.Append(L"\n");
}

// One SIM code; -1 when the SIM cannot be read.
int ReadSim(int (Osp::Telephony::SimInfo::*reader)() const)
{
    Osp::Telephony::SimInfo sim;
    if (sim.Construct() != E_SUCCESS) return -1;
    // The getter's own failure shows only in the last result, which has to be read directly after
    // this call, before another platform call can replace it.
    const int code = (sim.*reader)();
    return GetLastResult() == E_SUCCESS ? code : -1;
}

// A random digit 0..8 from the system's secure source; rejection keeps the digits uniform.
bool SecureDigit(int& digit)
{
    for (;;) {
        unsigned char byte = 0;
        const ssize_t got = getrandom(&byte, 1, 0);
        if (got != 1) {
            // A signal may interrupt the call before a byte arrives; that is no failure, so the
            // draw is repeated. Other errors end it with the digit unset.
            if (got < 0 && errno == EINTR) continue;
            return false;
        }
        // Bytes 252 to 255 are drawn again. Of 256 values, 28 * 9 = 252 divide evenly; keeping the
        // last four would give digits 0 to 3 29 chances each and the others 28. Byte 251, the
        // highest accepted, gives 251 % 9 = 8.
        if (byte < 252) {  // 252 = 28 * 9
            digit = byte % 9;
            return true;
        }
    }
}

}  // namespace

TolvoApi* TolvoApi::GetInstance()
{
    if (m_instance == nullptr) {
        // The pointer is set before loading, so a nested GetInstance call would get this same
        // object. The load result is ignored because a file that cannot be opened still leaves a
        // usable object with default values.
        m_instance = new TolvoApi();
        (void)m_instance->loadFile();
    }
    return m_instance;
}

void TolvoApi::DestroyInstance()
{
    // Values not saved are lost and pointers taken earlier become invalid. The consumers are not
    // deleted, but must be set again on the next instance.
    delete m_instance;
    m_instance = nullptr;
}

// Collects the lines first and then assigns only those that were read, so a short file leaves the
// remaining fields at their present values. Once the file has opened, the result is E_SUCCESS even
// if reading stopped early.
result TolvoApi::loadFile()
{
    Osp::Io::File file;
    const result opened = file.Construct(String(ACCOUNT_FILE), "r");
    if (opened != E_SUCCESS) {
        // The new udid exists in memory only; unless SaveFile runs, the next start without a file
        // generates a different one.
        GenerateUdid(false);
        return opened;
    }
    String lines[ACCOUNT_LINE_COUNT];
    // Tells an empty line from a missing one: an empty phone number line clears the field, a
    // missing line leaves it alone.
    bool read[ACCOUNT_LINE_COUNT] = {};
    result failure = E_SUCCESS;
    for (int i = 0; i < ACCOUNT_LINE_COUNT; ++i) {
        String line;
        const result r = file.Read(line);
        if (r != E_SUCCESS) {
            failure = r;
            break;
        }
        lines[i] = StripLineEnd(line);
        read[i] = true;
    }

    if (read[0] && !lines[0].IsEmpty()) {
        // Starting at -1 makes unparsable text fail the range check, which keeps the present
        // state.
        int state = -1;
        ParseInto(lines[0], state);
        // The range is checked before narrowing to one byte; otherwise 259 would wrap to 3 and
        // pass as activated.
        if (state >= 0 && state <= MAX_REGISTRATION_STATE) m_registrationState = static_cast<unsigned char>(state);
    }
    if (read[1]) {
        m_udid = lines[1];
        if (m_udid.IsEmpty()) GenerateUdid(false);
    }
    if (read[2]) m_spareString1 = lines[2];
    bool tokenMissing = false;
    if (read[3]) {
        m_accessToken = lines[3];
        // Trimming lets a token line of blanks count as empty, so GetAccessToken falls back to the
        // configuration.
        m_accessToken.Trim();
    } else {
        // A file that ends before its token line counts as incomplete: at the end of this method
        // the udid is replaced too, even if its own line was read.
        tokenMissing = true;
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Error reading file: %s",
                                        String(GetErrorMessage(failure)));
    }
    if (read[4]) m_phoneNumber = lines[4];
    if (read[5]) m_spareString2 = lines[5];
    if (read[6]) m_spareString3 = lines[6];
    if (read[7]) ParseInto(lines[7], m_spareInteger);
    if (read[8]) m_countryCode = lines[8];
    if (read[9]) m_deviceKey = lines[9];
    if (read[10]) m_iddCode = lines[10];
    // Line 12 holds the version that wrote the file; the running version is the constant.
    if (read[12]) ParseInto(lines[12], m_locationSharing);
    if (tokenMissing) GenerateUdid(false);
    return E_SUCCESS;
}

result TolvoApi::SaveFile()
{
    // A state outside the known range is written as 0, so the file never holds a state that
    // loadFile would refuse.
    const unsigned char state = m_registrationState <= MAX_REGISTRATION_STATE ? m_registrationState : 0;
    String content;
    // The position of each line is its meaning: the first call here is lines[0] in loadFile, the
    // last lines[12]. Inserting a line in the middle would shift the values of existing files.
    AppendLine(content, String(std::to_string(state)));
    AppendLine(content, m_udid);
    AppendLine(content, m_spareString1);
    AppendLine(content, m_accessToken);
    AppendLine(content, m_phoneNumber);
    AppendLine(content, m_spareString2);
    AppendLine(content, m_spareString3);
    AppendLine(content, String(std::to_string(m_spareInteger)));
    AppendLine(content, m_countryCode);
    AppendLine(content, m_deviceKey);
    AppendLine(content, m_iddCode);
    AppendLine(content, String(APPLICATION_VERSION));
    AppendLine(content, String(std::to_string(m_locationSharing)));

    // A new file renamed over the old one: a save that fails half-way leaves the old file whole.
    String temporary(ACCOUNT_FILE);
    temporary.Append(TEMP_SUFFIX);
    result r;
    {
        // The inner block ends the file object's life before the rename, so the temporary file is
        // no longer held open by it.
        Osp::Io::File file;
        r = file.Construct(temporary, "w", true);
        if (r == E_SUCCESS) r = file.Write(content);
        // Flushing before the rename lets a late write error show up while the old file is still
        // in place.
        if (r == E_SUCCESS) r = file.Flush();
    }
    if (r == E_SUCCESS) r = Osp::Io::File::Move(temporary, String(ACCOUNT_FILE));
    // The first failure is the one logged and returned; the outcome of removing the temporary file
    // is ignored so that it cannot hide the cause.
    if (r != E_SUCCESS) {
        (void)Osp::Io::File::Remove(temporary);
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Error saving the account file: %s",
                                        String(GetErrorMessage(r)));
    }
    return r;
}

result TolvoApi::ResetData()
{
    Osp::Io::File file;
    // Opening for writing empties the file. Since memory is untouched, a later SaveFile writes the
    // old values back unless they were changed first.
    result r = file.Construct(String(ACCOUNT_FILE), "w", true);
    if (r == E_SUCCESS) r = file.Flush();
    if (r != E_SUCCESS) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Error trying to reset the data %s",
                                        String(GetErrorMessage(r)));
    }
    return r;
}

// Returns fewer than 15 digits when the random source fails, so the caller must check the length,
// as GenerateUdid does.
String TolvoApi::getRandomImei() const
{
    std::string digits;
    while (static_cast<int>(digits.size()) < UDID_DIGIT_COUNT) {
        int digit = 0;
        if (!SecureDigit(digit)) break;
        digits.push_back(static_cast<char>('0' + digit));
    }
    return String(digits);
}

// Calls the overload that takes data and algorithm; the empty name selects SHA-1. The digits
// "012345678012345" are hashed as the seven bytes 01 23 45 67 80 12 34, and the final 5 is
// dropped.
String TolvoApi::UdidFromDigits(const String& digits) { return TolvoCripto::HmacSha(digits, String()); }

void TolvoApi::GenerateUdid(bool)
{
    const String digits = getRandomImei();
    // A short result is refused whole rather than hashed, so the udid is either fully random or
    // unchanged, which includes staying empty.
    if (digits.GetLength() < UDID_DIGIT_COUNT) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"no secure random source: udid kept");
        return;
    }
    m_udid = UdidFromDigits(digits);
}

// The configured token is returned but not stored in the member, so SaveFile does not copy it into
// the account file.
String TolvoApi::GetAccessToken() const
{
    if (!m_accessToken.IsEmpty()) return m_accessToken;
    return TolvoConfiguration::GetInstance()->GetAttributeValue(CONFIGURATION_ACCESS_TOKEN);
}

void TolvoApi::SetAccessToken(const String& token) { m_accessToken = WithoutLineBreaks(token); }
void TolvoApi::SetDeviceKey(const String& deviceKey) { m_deviceKey = WithoutLineBreaks(deviceKey); }
void TolvoApi::SetCc(const String& countryCode) { m_countryCode = WithoutLineBreaks(countryCode); }
void TolvoApi::SetIddCode(const String& iddCode) { m_iddCode = WithoutLineBreaks(iddCode); }
void TolvoApi::SetPhoneNumber(const String& phoneNumber) { m_phoneNumber = WithoutLineBreaks(phoneNumber); }
void TolvoApi::SetUdid(const String& udid) { m_udid = WithoutLineBreaks(udid); }
void TolvoApi::SetSpareString1(const String& value) { m_spareString1 = WithoutLineBreaks(value); }
void TolvoApi::SetSpareString2(const String& value) { m_spareString2 = WithoutLineBreaks(value); }
void TolvoApi::SetSpareString3(const String& value) { m_spareString3 = WithoutLineBreaks(value); }

void TolvoApi::SetRegistrationState(unsigned char state)
{
    // Larger values are ignored without an error: setting 4 keeps the current state.
    if (state <= MAX_REGISTRATION_STATE) m_registrationState = state;
}

int TolvoApi::GetMcc() const { return ReadSim(&Osp::Telephony::SimInfo::GetMcc); }

int TolvoApi::GetMnc() const { return ReadSim(&Osp::Telephony::SimInfo::GetMnc); }

void TolvoApi::OnStreamReceivedN(ByteBuffer* pMessage)
{
    // Takes ownership at once, so each early return below frees the buffer too. It stays alive
    // until the consumer call returns.
    std::unique_ptr<ByteBuffer> message(pMessage);
    if (!message) return;
    DebugLog* log = DebugLog::GetInstance();

    if (MessageDeliveredStreamBody::IsCorrectType(*message)) {
        MessageDeliveredStreamBody body;
        const result r = body.Construct(*message);
        // Only a complete notice with its token: an empty token would match unsent messages.
        if (r != E_SUCCESS || body.GetMessageToken().IsEmpty()) {
            log->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Message Delivered not complete: dropped");
            return;
        }
        log->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Calling Message Delivered");
        // The log entry above is written even when no consumer is set, so it does not prove
        // delivery.
        if (m_conversationConsumer != nullptr) m_conversationConsumer->MessageDelivered(body);
    } else if (MessageReceivedStreamBody::IsCorrectType(*message)) {
        MessageReceivedStreamBody body;
        if (body.Construct(*message) != E_SUCCESS) {
            log->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Message Received not complete: dropped");
            return;
        }
        log->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Calling Message Received");
        if (m_conversationConsumer != nullptr) m_conversationConsumer->MessageReceived(body);
    } else if (UserIsTypingStreamBody::IsCorrectType(*message)) {
        // The parse result is ignored from this kind on: the consumer receives whatever fields
        // were read, and must cope with missing ones.
        UserIsTypingStreamBody body;
        (void)body.Construct(*message);
        log->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Calling User is typing");
        if (m_conversationConsumer != nullptr) m_conversationConsumer->UserIsTyping(body);
    } else if (RegisteredNumbersStreamBody::IsCorrectType(*message)) {
        RegisteredNumbersStreamBody body;
        (void)body.Construct(*message);
        log->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Calling Register Number");
        if (m_contactsConsumer != nullptr) m_contactsConsumer->RegisterNumber(body);
    } else if (UnregisteredNumbersStreamBody::IsCorrectType(*message)) {
        // For the list ["a", 5, "b"] parsing stops at the 5, and the consumer still receives "a".
        UnregisteredNumbersStreamBody body;
        (void)body.Construct(*message);
        log->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Calling Unregister Number");
        if (m_contactsConsumer != nullptr) m_contactsConsumer->UnregisterNumber(body);
    } else if (SystemMessageReceived::IsCorrectType(*message)) {
        SystemMessageReceived body;
        (void)body.Construct(*message);
        log->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Calling System Message Received");
        if (m_conversationConsumer != nullptr) m_conversationConsumer->TreatSystemMessageReceived(body);
    }
}
