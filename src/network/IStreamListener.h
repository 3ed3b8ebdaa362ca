#pragma once
// Receives each message of the streaming connection: one buffer holding one JSON object (bytes
// 0 to the limit), which the callee owns and deletes. TolvoApi is the implementer.
#include "Osp.h"
#include "pal/base/ByteBuffer.h"

class IStreamListener {
public:
    virtual ~IStreamListener() = default;
    virtual void OnStreamReceivedN(Osp::Base::ByteBuffer* pMessage) = 0;
};
