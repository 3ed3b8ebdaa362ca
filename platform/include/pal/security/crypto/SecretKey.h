#pragma once
// A secret key holding a copy of its bytes. An empty key is a valid key (HMAC defines it).
#include <vector>

#include "pal/base/BaseTypes.h"
#include "pal/base/Object.h"
#include "pal/security/crypto/ISecretKey.h"

namespace pal::security::crypto {

class SecretKey : public pal::base::Object, public ISecretKey {
public:
    SecretKey() = default;
    ~SecretKey() override;

    // Copies the bytes from 0 to the buffer's limit.
    result Construct(const pal::base::ByteBuffer& keyBytes);

    pal::base::String GetAlgorithm() const override;
    pal::base::String GetFormat() const override;
    pal::base::ByteBuffer* GetEncodedN() const override;

private:
    std::vector<pal::base::byte> m_bytes;
};

}  // namespace pal::security::crypto
