#pragma once
// The body of send_media, itself the byte buffer that is sent:
// {"to_number":"+<phone>","location":{"lon":<x>,"lat":<y>},"media_type":<n>,"object_id": <id> ,
//  "thumbnail":"<hex>","seq": <n> }
// "location" always (the caller gives the default position when the picture has none); "object_id"
// and "seq" written bare with a blank on each side.
#include "Osp.h"
#include "conversation/LocationObject.h"
#include "pal/base/ByteBuffer.h"
#include "pal/base/String.h"

class SendMediaRequestBody : public Osp::Base::ByteBuffer {
public:
    // objectId must be 1 to 20 decimal digits (it is written bare): E_INVALID_ARG otherwise.
    result Construct(const Osp::Base::String& phone, int seq, LocationObject location, int mediaType,
                     const Osp::Base::String& objectId, Osp::Base::String& thumbnail);
};
