#pragma once
// A "message_received" stream message: a text or picture sent to this client.
// {"message_received":{"bucket_name":str,"download_id":str,"thumbnail":str,"flags":int,
//   ["location":{"lat":num,"lon":num},]"message_seq":int,"message_token":digits,"message_type":int,
//   "phone_number":str,"text":str,"time_sent":seconds}}
#include "Osp.h"
#include "pal/base/ByteBuffer.h"
#include "pal/base/DateTime.h"
#include "pal/base/String.h"

class MessageReceivedStreamBody {
public:
    MessageReceivedStreamBody() = default;
    MessageReceivedStreamBody(const MessageReceivedStreamBody&) = default;
    MessageReceivedStreamBody& operator=(const MessageReceivedStreamBody&) = default;
    virtual ~MessageReceivedStreamBody() = default;

    static bool IsCorrectType(const Osp::Base::ByteBuffer& message);
    // Keys in the order above; "location" is optional but, when present, needs both numbers. The
    // first missing or mistyped key stops the reading with its code.
    result Construct(const Osp::Base::ByteBuffer& message);

    const Osp::Base::String& GetBucketName() const { return m_bucketName; }
    const Osp::Base::String& GetDownloadId() const { return m_downloadId; }
    const Osp::Base::String& GetThumbnail() const { return m_thumbnail; }
    int GetFlags() const { return m_flags; }
    double GetLatitude() const { return m_latitude; }
    double GetLongitude() const { return m_longitude; }
    // A location was present and not exactly (0, 0).
    bool HasLocation() const { return m_hasLocation; }
    int GetMessageSequence() const { return m_messageSeq; }
    const Osp::Base::String& GetMessageToken() const { return m_messageToken; }
    int GetMessageType() const { return m_messageType; }
    // The sender's service number.
    const Osp::Base::String& GetPhoneNumber() const { return m_phoneNumber; }
    const Osp::Base::String& GetText() const { return m_text; }
    // Local time of the device's zone at that instant.
    const Osp::Base::DateTime& GetTimeSent() const { return m_timeSent; }

private:
    Osp::Base::String m_bucketName;
    Osp::Base::String m_downloadId;
    Osp::Base::String m_thumbnail;
    int m_flags = 0;
    double m_latitude = 0.0;
    double m_longitude = 0.0;
    bool m_hasLocation = false;
    int m_messageSeq = 0;
    Osp::Base::String m_messageToken;
    int m_messageType = 0;
    Osp::Base::String m_phoneNumber;
    Osp::Base::String m_text;
    Osp::Base::DateTime m_timeSent;
};
