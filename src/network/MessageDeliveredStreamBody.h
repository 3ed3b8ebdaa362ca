#pragma once
// A "message_delivered" stream message: the peer's phone received a message this client sent.
// {"message_delivered":{"message_seq":int,"message_token":digits,"time_delivered":seconds}}
#include "Osp.h"
#include "pal/base/ByteBuffer.h"
#include "pal/base/DateTime.h"
#include "pal/base/String.h"

class MessageDeliveredStreamBody {
public:
    MessageDeliveredStreamBody() = default;
    MessageDeliveredStreamBody(const MessageDeliveredStreamBody&) = default;
    MessageDeliveredStreamBody& operator=(const MessageDeliveredStreamBody&) = default;
    virtual ~MessageDeliveredStreamBody() = default;

    // The kind word begins within the message's first four bytes.
    static bool IsCorrectType(const Osp::Base::ByteBuffer& message);
    // Reads the keys in order; the first missing or mistyped one stops and its code is returned
    // (fields read before it keep their values). Not JSON: the parser's code.
    result Construct(const Osp::Base::ByteBuffer& message);

    int GetMessageSequence() const { return m_messageSeq; }
    // The exact digits; empty when the message carried none.
    const Osp::Base::String& GetMessageToken() const { return m_messageToken; }
    // UTC.
    const Osp::Base::DateTime& GetTimeDelivered() const { return m_timeDelivered; }

private:
    int m_messageSeq = 0;
    Osp::Base::String m_messageToken;
    Osp::Base::DateTime m_timeDelivered;
};
