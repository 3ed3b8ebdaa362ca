#pragma once
// A secret key: raw key bytes with an algorithm and format name. Keys are made by
// SecretKeyGenerator; the caller owns what GetEncodedN returns.
#include "pal/base/ByteBuffer.h"
#include "pal/base/String.h"

namespace pal::security::crypto {

class ISecretKey {
public:
    virtual ~ISecretKey() = default;

    // "SECRET" for every key of this layer.
    virtual pal::base::String GetAlgorithm() const = 0;
    // "RAW": the encoded form is the key bytes themselves.
    virtual pal::base::String GetFormat() const = 0;
    // A new buffer holding the key bytes (position 0, limit = capacity = key length); null with the
    // last result set on failure.
    virtual pal::base::ByteBuffer* GetEncodedN() const = 0;
};

}  // namespace pal::security::crypto
