#pragma once
// A keyed hash. Set the algorithm (where the class offers a choice) and the key, then GetHmacN over
// the input's bytes from 0 to its limit. Without a key GetHmacN fails with E_INVALID_STATE.
#include "pal/base/ByteBuffer.h"
#include "pal/base/String.h"
#include "pal/security/crypto/ISecretKey.h"

namespace pal::security::crypto {

class IHmac {
public:
    virtual ~IHmac() = default;

    // E_UNSUPPORTED for a name this class does not compute; the previous choice stays then.
    virtual result SetAlgorithm(const pal::base::String& algorithm) = 0;
    // Copies the key's bytes; later changes of the key object do not matter.
    virtual result SetKey(const ISecretKey& key) = 0;
    // A new buffer with the MAC (position 0, limit = capacity = MAC length); null with the last
    // result set on failure.
    virtual pal::base::ByteBuffer* GetHmacN(const pal::base::ByteBuffer& input) const = 0;
};

}  // namespace pal::security::crypto
