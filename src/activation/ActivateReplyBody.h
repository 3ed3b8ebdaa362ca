#pragma once
// The activate reply: {"status":n,"device_key":"<hex>"}; status 1 is success.
#include "Osp.h"
#include "pal/base/ByteBuffer.h"
#include "pal/base/String.h"

class ActivateReplyBody {
public:
    // Reads status, then device_key; fields read before a failure keep their values.
    result Construct(const Osp::Base::ByteBuffer& bytes);

    short status = 0;
    Osp::Base::String deviceKey;
};
