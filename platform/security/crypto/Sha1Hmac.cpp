/*
 * Computes HMAC-SHA1 with a private copy of the key, which SetKey must supply before GetHmacN.
 */
#include "pal/security/crypto/Sha1Hmac.h"

#include "CryptoBytes_p.h"

namespace pal::security::crypto {

using pal::base::ByteBuffer;
using pal::base::String;

Sha1Hmac::~Sha1Hmac()
{
    detail::Wipe(m_key);
}

result Sha1Hmac::SetAlgorithm(const String& algorithm)
{
    // Only checks the name and stores nothing, since the digest is fixed.
    return algorithm.Equals(String("HMACSHA1"), false) ? E_SUCCESS : E_UNSUPPORTED;
}

result Sha1Hmac::SetKey(const ISecretKey& key)
{
    const result r = detail::CopyKey(key, m_key);
    // A failed replacement leaves the earlier key in use.
    if (!IsFailed(r)) m_hasKey = true;
    return r;
}

ByteBuffer* Sha1Hmac::GetHmacN(const ByteBuffer& input) const
{
    if (!m_hasKey) {
        SetLastResult(E_INVALID_STATE);
        return nullptr;
    }
    return detail::ComputeHmacN(QCryptographicHash::Sha1, m_key, input);
}

}  // namespace pal::security::crypto
