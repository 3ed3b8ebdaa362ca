/*
 * Computes a keyed SHA-1 digest with a key kept between calls, so SetKey comes before GetHmacN; no
 * algorithm choice is stored.
 */
#pragma once
// HMAC-SHA1 (20 bytes). SetAlgorithm accepts only "HMACSHA1".
#include <vector>

#include "pal/base/BaseTypes.h"
#include "pal/base/Object.h"
#include "pal/security/crypto/IHmac.h"

namespace pal::security::crypto {

class Sha1Hmac : public pal::base::Object, public IHmac {
public:
    Sha1Hmac() = default;
    ~Sha1Hmac() override;

    result SetAlgorithm(const pal::base::String& algorithm) override;
    result SetKey(const ISecretKey& key) override;
    pal::base::ByteBuffer* GetHmacN(const pal::base::ByteBuffer& input) const override;

private:
    // Kept apart from m_key because an empty key is valid, so an empty vector cannot show that
    // none was set.
    bool m_hasKey = false;
    std::vector<pal::base::byte> m_key;
};

}  // namespace pal::security::crypto
