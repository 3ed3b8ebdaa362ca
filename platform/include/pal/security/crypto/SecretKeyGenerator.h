#pragma once
// Makes secret keys from given bytes: Construct with the key bytes (0 to the limit), then
// GenerateKeyN for each key wanted. The caller owns every key it gets.
#include <vector>

#include "pal/base/BaseTypes.h"
#include "pal/base/ByteBuffer.h"
#include "pal/base/Object.h"
#include "pal/security/crypto/ISecretKey.h"

namespace pal::security::crypto {

class SecretKeyGenerator : public pal::base::Object {
public:
    SecretKeyGenerator() = default;
    ~SecretKeyGenerator() override = default;

    result Construct(const pal::base::ByteBuffer& keyBytes);
    // A new key; null with E_INVALID_STATE before Construct.
    ISecretKey* GenerateKeyN() const;

private:
    bool m_constructed = false;
    std::vector<pal::base::byte> m_bytes;
};

}  // namespace pal::security::crypto
