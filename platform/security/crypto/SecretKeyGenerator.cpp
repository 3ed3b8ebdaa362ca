/*
 * Turns stored key bytes into new SecretKey objects owned by the caller; Construct must come
 * before GenerateKeyN.
 */
#include "pal/security/crypto/SecretKeyGenerator.h"

#include <new>

#include "CryptoBytes_p.h"
#include "pal/security/crypto/SecretKey.h"

namespace pal::security::crypto {

using pal::base::ByteBuffer;

result SecretKeyGenerator::Construct(const ByteBuffer& keyBytes)
{
    detail::Wipe(m_bytes);
    m_bytes = detail::ToVector(keyBytes);
    // A separate flag is needed because an empty key is accepted, so empty bytes cannot mean
    // unconstructed.
    m_constructed = true;
    return E_SUCCESS;
}

ISecretKey* SecretKeyGenerator::GenerateKeyN() const
{
    if (!m_constructed) {
        SetLastResult(E_INVALID_STATE);
        return nullptr;
    }
    ByteBuffer bytes;
    result r = bytes.Construct(m_bytes.data(), 0, static_cast<int>(m_bytes.size()), static_cast<int>(m_bytes.size()));
    auto* key = new (std::nothrow) SecretKey();
    if (key == nullptr) r = E_OUT_OF_MEMORY;
    if (!IsFailed(r)) r = key->Construct(bytes);
    // Zeroed ahead of the failure check so that the temporary copy is cleared on both paths.
    if (bytes.GetPointer() != nullptr) {
        for (int i = 0; i < bytes.GetCapacity(); ++i) bytes.GetPointer()[i] = 0;
    }
    if (IsFailed(r)) {
        delete key;
        SetLastResult(r);
        return nullptr;
    }
    SetLastResult(E_SUCCESS);
    return key;
}

}  // namespace pal::security::crypto
