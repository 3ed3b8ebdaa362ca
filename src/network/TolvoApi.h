#pragma once
// The account store: device id, registration state, the registered number and country codes, the
// device key, the REST access token and the location-sharing choice, kept in the account file
// "/Home/ApiConfig/api.cfg": 13 lines, each a value and "\n" (state, udid, spare 1, access token,
// phone number, spare 2, spare 3, spare integer, country code, device key, dialling code,
// application version, location sharing), written to a new file renamed over the old one. Also
// the dispatcher of every stream message: it recognises the kind, parses the record and hands it
// to the registered consumer.
//
// Setters drop CR and LF from their values, so a value can never shift the file's lines.
#include "Osp.h"
#include "network/IStreamListener.h"
#include "pal/base/String.h"

class IConversationStreamConsumer;
class IContactsStreamConsumer;

class TolvoApi : public IStreamListener {
public:
    enum RegistrationState : unsigned char {
        REGISTRATION_NOT_REGISTERED = 0,
        REGISTRATION_ENTERING_NUMBER = 1,
        REGISTRATION_WAITING_CODE = 2,
        REGISTRATION_ACTIVATED = 3,
    };

    static constexpr const wchar_t* ACCOUNT_FILE = L"/Home/ApiConfig/api.cfg";
    static constexpr const wchar_t* APPLICATION_VERSION = L"2.1.20";
    static constexpr const wchar_t* DEVICE_TYPE = L"Samsung Wave 3";
    static constexpr const wchar_t* SYSTEM_VERSION = L"2.0.4";
    static constexpr int UDID_DIGIT_COUNT = 15;

    // Created on first use, loading the account file; lives until the process ends.
    static TolvoApi* GetInstance();
    // Only tests: drops the instance; the next GetInstance loads the file again.
    static void DestroyInstance();

    // Reads the account file into memory (a missing file gives a new udid); never writes.
    result loadFile();
    // Writes all 13 lines to a new file and renames it over the account file; on failure the old
    // file stays as it was and the result is returned.
    result SaveFile();
    // Empties the account file; the values in memory stay.
    result ResetData();
    // Replaces the udid with a new one (the argument has no effect).
    void GenerateUdid(bool unused = false);
    // 15 random decimal digits 0..8 from the system's secure random source.
    Osp::Base::String getRandomImei() const;
    // The udid for 15 digits: lowercase hex HMAC-SHA1 under the developer key over the digits read
    // as hex pairs (the 15th digit is not used); 40 characters.
    static Osp::Base::String UdidFromDigits(const Osp::Base::String& digits);

    // The token in memory, else configuration attribute 4.
    Osp::Base::String GetAccessToken() const;
    void SetAccessToken(const Osp::Base::String& token);
    void SetDeviceKey(const Osp::Base::String& deviceKey);
    void SetCc(const Osp::Base::String& countryCode);
    void SetIddCode(const Osp::Base::String& iddCode);
    void SetPhoneNumber(const Osp::Base::String& phoneNumber);
    void SetUdid(const Osp::Base::String& udid);
    void SetRegistrationState(unsigned char state);
    void SetLocationSharing(int locationSharing) { m_locationSharing = locationSharing; }
    void SetSpareInteger(int value) { m_spareInteger = value; }
    void SetSpareString1(const Osp::Base::String& value);
    void SetSpareString2(const Osp::Base::String& value);
    void SetSpareString3(const Osp::Base::String& value);

    unsigned char GetRegistrationState() const { return m_registrationState; }
    const Osp::Base::String& GetUdid() const { return m_udid; }
    const Osp::Base::String& GetDeviceKey() const { return m_deviceKey; }
    const Osp::Base::String& GetCc() const { return m_countryCode; }
    const Osp::Base::String& GetIddCode() const { return m_iddCode; }
    const Osp::Base::String& GetPhoneNumber() const { return m_phoneNumber; }
    int GetLocationSharing() const { return m_locationSharing; }
    int GetSpareInteger() const { return m_spareInteger; }
    const Osp::Base::String& GetSpareString1() const { return m_spareString1; }
    const Osp::Base::String& GetSpareString2() const { return m_spareString2; }
    const Osp::Base::String& GetSpareString3() const { return m_spareString3; }
    Osp::Base::String GetApplicationVersion() const { return APPLICATION_VERSION; }
    Osp::Base::String GetDeviceType() const { return DEVICE_TYPE; }
    Osp::Base::String GetSystemVersion() const { return SYSTEM_VERSION; }

    // The SIM's mobile country and network codes; -1 when the SIM cannot be read.
    int GetMcc() const;
    int GetMnc() const;

    // The receivers of parsed stream messages (not owned; null drops those kinds).
    void SetConversationConsumer(IConversationStreamConsumer* consumer) { m_conversationConsumer = consumer; }
    IConversationStreamConsumer* GetConversationConsumer() const { return m_conversationConsumer; }
    void SetContactsConsumer(IContactsStreamConsumer* consumer) { m_contactsConsumer = consumer; }
    IContactsStreamConsumer* GetContactsConsumer() const { return m_contactsConsumer; }

    // Kinds tested in the order message_delivered, message_received, user_is_typing,
    // registered_numbers, unregistered_numbers, system_message_received; the first match is
    // parsed and handed on. A delivery notice is handed on only when it parsed completely with a
    // token, a received message only when it parsed completely; the other kinds also with the
    // fields read before a failure. Unknown kinds are dropped. Deletes pMessage in every case.
    void OnStreamReceivedN(Osp::Base::ByteBuffer* pMessage) override;

    ~TolvoApi() override = default;

private:
    TolvoApi() = default;
    TolvoApi(const TolvoApi&) = delete;
    TolvoApi& operator=(const TolvoApi&) = delete;

    static TolvoApi* m_instance;

    int m_spareInteger = 0;
    int m_locationSharing = 0;
    Osp::Base::String m_accessToken;
    Osp::Base::String m_countryCode;
    Osp::Base::String m_spareString1;
    Osp::Base::String m_spareString2;
    Osp::Base::String m_deviceKey;
    Osp::Base::String m_iddCode;
    Osp::Base::String m_phoneNumber;
    Osp::Base::String m_spareString3;
    Osp::Base::String m_udid;
    unsigned char m_registrationState = REGISTRATION_NOT_REGISTERED;
    IConversationStreamConsumer* m_conversationConsumer = nullptr;
    IContactsStreamConsumer* m_contactsConsumer = nullptr;
};
