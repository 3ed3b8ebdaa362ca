#pragma once
// MD5 (16 bytes), used as a transfer checksum, never for security.
#include "pal/base/Object.h"
#include "pal/security/crypto/IHash.h"

namespace pal::security::crypto {

class Md5Hash : public pal::base::Object, public IHash {
public:
    Md5Hash() = default;
    ~Md5Hash() override = default;

    pal::base::ByteBuffer* GetHashN(const pal::base::ByteBuffer& input) const override;
};

}  // namespace pal::security::crypto
