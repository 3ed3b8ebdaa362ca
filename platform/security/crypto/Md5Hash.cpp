/*
 * Hashes the input up to its limit into a new caller-owned buffer; an exception becomes null with
 * E_OUT_OF_MEMORY.
 */
#include "pal/security/crypto/Md5Hash.h"

#include "CryptoBytes_p.h"

namespace pal::security::crypto {

using pal::base::ByteBuffer;

ByteBuffer* Md5Hash::GetHashN(const ByteBuffer& input) const
{
    try {
        return detail::NewBufferN(QCryptographicHash::hash(detail::ToQByteArray(input), QCryptographicHash::Md5));
    } catch (...) {
        SetLastResult(E_OUT_OF_MEMORY);
        return nullptr;
    }
}

}  // namespace pal::security::crypto
