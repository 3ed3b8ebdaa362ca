#pragma once
// The body of send_text, itself the byte buffer that is sent:
// {"to_number":"+<phone>","text":"<text>","seq": <n> [,"location":{"lon":<x>,"lat":<y>}]}
// "location" only when the message has one; "seq" written bare with a blank on each side.
#include "Osp.h"
#include "conversation/LocationObject.h"
#include "pal/base/ByteBuffer.h"
#include "pal/base/String.h"

class SendTextRequestBody : public Osp::Base::ByteBuffer {
public:
    // phone as the conversation stores it (no "+"). Returns the first step's failure.
    result Construct(const Osp::Base::String& phone, const Osp::Base::String& text, int seq, LocationObject location);
};
