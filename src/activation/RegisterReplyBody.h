#pragma once
// The register reply: {"status":n,"phone_number":"..."}; status 1 is success.
#include "Osp.h"
#include "pal/base/ByteBuffer.h"
#include "pal/base/String.h"

class RegisterReplyBody {
public:
    // Reads status, then phone_number; fields read before a failure keep their values.
    result Construct(const Osp::Base::ByteBuffer& bytes);

    short status = 0;
    Osp::Base::String phoneNumber;
};
