/*
 * Keeps its own copy of the key bytes and wipes it on destruction; GetEncodedN returns another
 * copy, which the caller must wipe and delete.
 */
#include "pal/security/crypto/SecretKey.h"

#include "CryptoBytes_p.h"

namespace pal::security::crypto {

using pal::base::ByteBuffer;
using pal::base::String;

SecretKey::~SecretKey()
{
    detail::Wipe(m_bytes);
}

result SecretKey::Construct(const ByteBuffer& keyBytes)
{
    // Clears the previous key before its storage is replaced. Empty input gives an empty key.
    detail::Wipe(m_bytes);
    m_bytes = detail::ToVector(keyBytes);
    return E_SUCCESS;
}

String SecretKey::GetAlgorithm() const
{
    return String("SECRET");
}

String SecretKey::GetFormat() const
{
    return String("RAW");
}

ByteBuffer* SecretKey::GetEncodedN() const
{
    return detail::NewBufferN(reinterpret_cast<const char*>(m_bytes.data()), static_cast<int>(m_bytes.size()));
}

}  // namespace pal::security::crypto
