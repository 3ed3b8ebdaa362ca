#pragma once
// The reply of send_text and send_media: {"message_token":<digits>,"status":<n>}. The token is
// taken from the raw text (`"message_token":` immediately followed by digits), so a 64-bit token
// keeps every digit; it stays empty when the reply has none in that form.
#include "Osp.h"
#include "conversation/StatusReplyBody.h"
#include "pal/base/ByteBuffer.h"
#include "pal/base/String.h"

class SendTextReplyBody : public StatusReplyBody {
public:
    enum ReplyStatus : short {
        REPLY_STATUS_ACCEPTED = 1,
        REPLY_STATUS_NOT_A_USER = 4,
        REPLY_STATUS_LATER = -100,
    };

    // Not JSON: the parser's result, token and status stay empty and 0. Otherwise the token is read
    // from the text and the status as StatusReplyBody reads it (its result is returned).
    result Construct(const Osp::Base::ByteBuffer& reply);

    // The whole text is {"status":4} in any letter case; the engine counts it as status 4 whatever
    // Construct returned.
    static bool IsNotAUserText(const Osp::Base::ByteBuffer& reply);

    const Osp::Base::String& GetMessageToken() const { return m_messageToken; }

private:
    Osp::Base::String m_messageToken;
};
