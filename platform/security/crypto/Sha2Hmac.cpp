/*
 * Computes HMACs with a SHA-2 digest chosen by name. SetAlgorithm and SetKey may come in either
 * order, but both must succeed before GetHmacN; the key copy is wiped on destruction.
 */
#include "pal/security/crypto/Sha2Hmac.h"

#include "CryptoBytes_p.h"

namespace pal::security::crypto {

using pal::base::ByteBuffer;
using pal::base::String;

namespace {

struct Sha2Name {
    const char* name;
    int bits;
};

constexpr Sha2Name SHA2_NAMES[] = {
    {"HMACSHA2/224", 224},
    {"HMACSHA2/256", 256},
    {"HMACSHA2/384", 384},
    {"HMACSHA2/512", 512},
};

QCryptographicHash::Algorithm AlgorithmFor(int bits)
{
    switch (bits) {
    case 224: return QCryptographicHash::Sha224;
    case 384: return QCryptographicHash::Sha384;
    case 512: return QCryptographicHash::Sha512;
    // Covers 256 and also any unlisted size, so GetHmacN has to reject 0 first or an unset
    // algorithm would pass as SHA-256.
    default: return QCryptographicHash::Sha256;
    }
}

}  // namespace

Sha2Hmac::~Sha2Hmac()
{
    detail::Wipe(m_key);
}

result Sha2Hmac::SetAlgorithm(const String& algorithm)
{
    for (const Sha2Name& entry : SHA2_NAMES) {
        if (algorithm.Equals(String(entry.name), false)) {
            m_digestBits = entry.bits;
            return E_SUCCESS;
        }
    }
    // An unknown name leaves an earlier choice in force.
    return E_UNSUPPORTED;
}

result Sha2Hmac::SetKey(const ISecretKey& key)
{
    const result r = detail::CopyKey(key, m_key);
    if (!IsFailed(r)) m_hasKey = true;
    return r;
}

ByteBuffer* Sha2Hmac::GetHmacN(const ByteBuffer& input) const
{
    if (!m_hasKey || m_digestBits == 0) {
        SetLastResult(E_INVALID_STATE);
        return nullptr;
    }
    return detail::ComputeHmacN(AlgorithmFor(m_digestBits), m_key, input);
}

}  // namespace pal::security::crypto
