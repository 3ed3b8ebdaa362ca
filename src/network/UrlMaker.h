#pragma once
// Builds every REST request of the client. Each builder reads the account store (TolvoApi) and
// the host settings of the current server environment when it runs; a request built before a
// change keeps what it was built with. Every value is percent-encoded (RFC 3986: letters, digits
// and "-._~" stay as they are), so digits and hexadecimal text go out unchanged and typed or
// service-supplied text cannot change the request. "&access_token=<ACCESS_TOKEN>" is a placeholder
// that the transport fills at send time.
#include "Osp.h"
#include "network/UrlnHost.h"
#include "pal/base/ByteBuffer.h"
#include "pal/base/String.h"

class UrlMaker {
public:
    static constexpr const wchar_t* ACCESS_TOKEN_PLACEHOLDER = L"<ACCESS_TOKEN>";

    // 0 development, 1 integration, 2 production; start-up sets it from configuration attribute 14.
    static unsigned char m_actualServer;

    static UrlnHost Register(const Osp::Base::String& iddCode, const Osp::Base::String& countryCode,
                             const Osp::Base::String& phoneNumber);
    static UrlnHost Activate(const Osp::Base::String& activationCode);
    static UrlnHost Deactivate();
    static UrlnHost GetDefaultCountryCode();
    static UrlnHost UpdatePhone(const Osp::Base::String& pushToken);
    static UrlnHost ShareAddressBook();
    static UrlnHost SendText();
    static UrlnHost SendMedia();
    static UrlnHost UserIsTyping(const Osp::Base::String& phoneNumber, bool active);
    static UrlnHost MessageReceived(Osp::Base::String messageToken);
    static UrlnHost MessageDelivered(Osp::Base::String messageToken);
    // Carries the access token current at build time, not the placeholder.
    static UrlnHost GetRecentMessages();
    // checksum = MD5 and filesize = byte count of the data's bytes 0 to its limit.
    static UrlnHost UploadFile(const Osp::Base::ByteBuffer& data, const Osp::Base::String& udid, int sequence,
                               const Osp::Base::String& fileType);
    static UrlnHost DownloadFile(const Osp::Base::String& bucket, const Osp::Base::String& objectId,
                                 const Osp::Base::String& fileType);

    // RFC 3986 percent-encoding of the UTF-8 bytes of a query value.
    static Osp::Base::String EncodeValue(const Osp::Base::String& value);
    // The environment in use, kept in 0..2.
    static int GetEnvironment();
};
