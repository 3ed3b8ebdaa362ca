#pragma once
// The reply of get_recent_messages: the delivery notices and the messages the stream did not
// deliver, in the reply's order.
// {"delivered":[{"message_seq":int,"message_token":digits,"time_delivered":seconds},...],
//  "messages":[{"bucket_name":str,"download_id":str,"flags":int,["location":{"lat":num,"lon":num},]
//    "message_seq":int,"message_token":digits,"message_type":int,"phone_number":str,"text":str,
//    "thumbnail":str,"time_sent":seconds},...]}
// Each element's token is taken from that element's own text, so 64-bit tokens stay exact. A
// missing "location" means none (lat = lon = 0); a missing array counts as empty.
#include <vector>

#include "Osp.h"
#include "pal/base/ByteBuffer.h"
#include "pal/base/DateTime.h"
#include "pal/base/String.h"

class GetRecentReplyBody {
public:
    struct Delivered {
        int messageSeq = 0;
        Osp::Base::String messageToken;
        Osp::Base::DateTime timeDelivered;  // UTC
    };

    struct Message {
        int flags = 0;
        int messageSeq = 0;
        int messageType = 0;
        double latitude = 0.0;
        double longitude = 0.0;
        Osp::Base::String bucketName;
        Osp::Base::String downloadId;
        Osp::Base::String messageToken;
        Osp::Base::String phoneNumber;
        Osp::Base::String text;
        Osp::Base::String thumbnail;
        Osp::Base::DateTime timeSent;  // UTC, no zone offset applied
    };

    GetRecentReplyBody() = default;
    virtual ~GetRecentReplyBody() = default;

    // Fills both vectors. The first missing or mistyped key stops the reading and its code is
    // returned; the records read before it stay (a failure inside "delivered" leaves "messages"
    // unread). Not JSON: the parser's code.
    result Construct(const Osp::Base::ByteBuffer& reply);

    const std::vector<Delivered>& GetDelivered() const { return m_delivered; }
    const std::vector<Message>& GetMessages() const { return m_messages; }

private:
    std::vector<Delivered> m_delivered;
    std::vector<Message> m_messages;
};
