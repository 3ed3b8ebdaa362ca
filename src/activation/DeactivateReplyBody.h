#pragma once
// The deactivate reply: {"status":n}; status 1 is success.
#include "Osp.h"
#include "pal/base/ByteBuffer.h"

class DeactivateReplyBody {
public:
    result Construct(const Osp::Base::ByteBuffer& bytes);

    short status = 0;
};
