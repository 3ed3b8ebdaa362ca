/*
 * Copies bytes between ByteBuffer, Qt and vector form, and builds HMACs and result buffers from
 * them. Functions returning a ByteBuffer pointer pass ownership to the caller and report failure
 * as null plus the last result. Temporary copies of keys are zeroed once they have been used.
 */
#pragma once
// Byte conversions shared by the crypto classes. Private to the layer.
#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <new>
#include <vector>

#include "pal/base/ByteBuffer.h"
#include "pal/security/crypto/ISecretKey.h"

namespace pal::security::crypto::detail {

// The bytes from 0 to the limit, which is what every digest here covers.
inline QByteArray ToQByteArray(const pal::base::ByteBuffer& buffer)
{
    const int length = buffer.GetLimit();
    if (length <= 0 || buffer.GetPointer() == nullptr) return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(buffer.GetPointer()), length);
}

inline std::vector<pal::base::byte> ToVector(const pal::base::ByteBuffer& buffer)
{
    const int length = buffer.GetLimit();
    if (length <= 0 || buffer.GetPointer() == nullptr) return {};
    return std::vector<pal::base::byte>(buffer.GetPointer(), buffer.GetPointer() + length);
}

// Overwrites key material before it is released.
inline void Wipe(std::vector<pal::base::byte>& bytes)
{
    // Writing through a volatile pointer keeps the compiler from dropping stores to memory that is
    // about to be freed. The vector ends up empty, so its old length is lost too.
    volatile pal::base::byte* p = bytes.data();
    for (std::size_t i = 0; i < bytes.size(); ++i) p[i] = 0;
    bytes.clear();
}

// A new buffer holding exactly the given bytes; null with the last result on failure.
inline pal::base::ByteBuffer* NewBufferN(const char* data, int length)
{
    auto* out = new (std::nothrow) pal::base::ByteBuffer();
    if (out == nullptr) {
        pal::SetLastResult(E_OUT_OF_MEMORY);
        return nullptr;
    }
    const result r = out->Construct(reinterpret_cast<const pal::base::byte*>(data), 0, length, length);
    if (IsFailed(r)) {
        delete out;
        pal::SetLastResult(r);
        return nullptr;
    }
    pal::SetLastResult(E_SUCCESS);
    return out;
}

inline pal::base::ByteBuffer* NewBufferN(const QByteArray& bytes)
{
    return NewBufferN(bytes.constData(), static_cast<int>(bytes.size()));
}

// Replaces out with the key's bytes.
inline result CopyKey(const ISecretKey& key, std::vector<pal::base::byte>& out)
{
    pal::base::ByteBuffer* bytes = key.GetEncodedN();
    // On failure out keeps its previous key. If no error was recorded, E_INVALID_ARG stands in, so
    // a null buffer is never reported as success.
    if (bytes == nullptr) return pal::GetLastResult() != E_SUCCESS ? pal::GetLastResult() : E_INVALID_ARG;
    Wipe(out);
    out = ToVector(*bytes);
    // The encoded key is a temporary owned here; it is zeroed over its whole capacity, not just up
    // to the limit, before being freed.
    if (bytes->GetPointer() != nullptr) {
        for (int i = 0; i < bytes->GetCapacity(); ++i) bytes->GetPointer()[i] = 0;
    }
    delete bytes;
    return E_SUCCESS;
}

inline pal::base::ByteBuffer* ComputeHmacN(QCryptographicHash::Algorithm algorithm,
                                           const std::vector<pal::base::byte>& key,
                                           const pal::base::ByteBuffer& input)
{
    try {
        QByteArray keyBytes(reinterpret_cast<const char*>(key.data()), static_cast<qsizetype>(key.size()));
        // Qt takes the message first and the key second; both are byte arrays, so swapping them
        // would compile and give a wrong MAC.
        const QByteArray mac = QMessageAuthenticationCode::hash(ToQByteArray(input), keyBytes, algorithm);
        keyBytes.fill('\0');
        return NewBufferN(mac);
    } catch (...) {
        pal::SetLastResult(E_OUT_OF_MEMORY);
        return nullptr;
    }
}

}  // namespace pal::security::crypto::detail
