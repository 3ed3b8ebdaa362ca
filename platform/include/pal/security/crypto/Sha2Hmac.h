#pragma once
// HMAC over a SHA-2 digest chosen by name: "HMACSHA2/224", "HMACSHA2/256", "HMACSHA2/384" or
// "HMACSHA2/512" (28, 32, 48 or 64 bytes). Other names fail. Without SetAlgorithm GetHmacN fails
// with E_INVALID_STATE.
#include <vector>

#include "pal/base/BaseTypes.h"
#include "pal/base/Object.h"
#include "pal/security/crypto/IHmac.h"

namespace pal::security::crypto {

class Sha2Hmac : public pal::base::Object, public IHmac {
public:
    Sha2Hmac() = default;
    ~Sha2Hmac() override;

    result SetAlgorithm(const pal::base::String& algorithm) override;
    result SetKey(const ISecretKey& key) override;
    pal::base::ByteBuffer* GetHmacN(const pal::base::ByteBuffer& input) const override;

private:
    int m_digestBits = 0;  // 0 until an algorithm is chosen
    bool m_hasKey = false;
    std::vector<pal::base::byte> m_key;
};

}  // namespace pal::security::crypto
