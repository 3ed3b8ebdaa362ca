#pragma once
// A "system_message_received" stream message. Keys read in the order "from", token, "text",
// "time_sent", "message_seq".
// {"system_message_received":{"from":str,"message_token":digits,"text":str,"time_sent":seconds,
//   "message_seq":int}}
#include "Osp.h"
#include "pal/base/ByteBuffer.h"
#include "pal/base/DateTime.h"
#include "pal/base/String.h"

class SystemMessageReceived {
public:
    SystemMessageReceived() = default;
    SystemMessageReceived(const SystemMessageReceived&) = default;
    SystemMessageReceived& operator=(const SystemMessageReceived&) = default;
    virtual ~SystemMessageReceived() = default;

    static bool IsCorrectType(const Osp::Base::ByteBuffer& message);
    result Construct(const Osp::Base::ByteBuffer& message);

    int GetMessageSequence() const { return m_messageSeq; }
    const Osp::Base::String& GetFrom() const { return m_from; }
    const Osp::Base::String& GetMessageToken() const { return m_messageToken; }
    const Osp::Base::String& GetText() const { return m_text; }
    // Local time of the device's zone at that instant.
    const Osp::Base::DateTime& GetTimeSent() const { return m_timeSent; }

private:
    int m_messageSeq = 0;
    Osp::Base::String m_from;
    Osp::Base::String m_messageToken;
    Osp::Base::String m_text;
    Osp::Base::DateTime m_timeSent;
};
