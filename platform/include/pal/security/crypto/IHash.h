#pragma once
// A digest over the input's bytes from 0 to its limit.
#include "pal/base/ByteBuffer.h"

namespace pal::security::crypto {

class IHash {
public:
    virtual ~IHash() = default;

    // A new buffer with the digest (position 0, limit = capacity = digest length); null with the
    // last result set on failure.
    virtual pal::base::ByteBuffer* GetHashN(const pal::base::ByteBuffer& input) const = 0;
};

}  // namespace pal::security::crypto
