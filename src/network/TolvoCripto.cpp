/*
 * Converts between hexadecimal text and bytes, and computes keyed hashes on top of those
 * conversions. Both HmacSha overloads end in the three-argument one, which decodes key and data,
 * runs the platform's HMAC and encodes the result. The failures it checks for all give empty text,
 * so callers must test for that.
 */
#include "network/TolvoCripto.h"

#include <memory>

#include "common/DebugLog.h"
#include "network/NetworkSettings.h"
#include "pal/security/crypto/ISecretKey.h"
#include "pal/security/crypto/SecretKeyGenerator.h"
#include "pal/security/crypto/Sha1Hmac.h"
#include "pal/security/crypto/Sha2Hmac.h"

using Osp::Base::ByteBuffer;
using Osp::Base::String;

namespace {

// Gives 0 to 15, or -1 for other characters; 'b' and 'B' both give 11.
int HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

}  // namespace

String TolvoCripto::ByteBufferToString(const ByteBuffer& buffer)
{
    std::u16string text;
    const Osp::Base::byte* data = buffer.GetPointer();
    text.reserve(static_cast<size_t>(buffer.GetLimit()));
    // Each byte becomes one character, so the two UTF-8 bytes C3 A9 become two characters, not
    // one.
    for (int i = 0; i < buffer.GetLimit(); ++i) text.push_back(static_cast<char16_t>(data[i]));
    return String(std::move(text));
}

ByteBuffer* TolvoCripto::stringToByteBuffer(const String& hex)
{
    auto* buffer = new ByteBuffer();
    const int length = hex.GetLength();
    // Room for one byte per character is twice what the pairs need; the limit set at the end marks
    // the part in use.
    buffer->Construct(length);
    int count = 0;
    // Testing i + 1 keeps the pair inside the text: "a1f" gives the single byte A1.
    for (int i = 0; i + 1 < length; i += 2) {
        const int high = HexDigit(hex[i]);
        const int low = HexDigit(hex[i + 1]);
        // One bad digit zeroes the whole byte: "4g" gives 0, not 0x40, while "7F" gives 7 * 16 +
        // 15 = 127.
        const int value = (high < 0 || low < 0) ? 0 : high * 16 + low;
        buffer->SetByte(count++, static_cast<Osp::Base::byte>(value));
    }
    // Without this limit, readers that run to the limit would also take in the unused second half.
    buffer->SetLimit(count);
    buffer->SetPosition(0);
    return buffer;
}

String TolvoCripto::BytesToHex(const ByteBuffer& buffer)
{
    static const char DIGITS[] = "0123456789abcdef";
    std::string text;
    const Osp::Base::byte* data = buffer.GetPointer();
    text.reserve(static_cast<size_t>(buffer.GetLimit()) * 2);
    for (int i = 0; i < buffer.GetLimit(); ++i) {
        // Small values keep their leading zero (5 becomes "05"), so the text is exactly twice as
        // long as the data.
        text.push_back(DIGITS[data[i] >> 4]);
        text.push_back(DIGITS[data[i] & 0x0F]);
    }
    return String(text);
}

String TolvoCripto::HmacSha(const String& keyHex, const String& dataHex, const String& algorithm)
{
    std::unique_ptr<ByteBuffer> key(stringToByteBuffer(keyHex));
    std::unique_ptr<ByteBuffer> data(stringToByteBuffer(dataHex));

    Osp::Security::Crypto::SecretKeyGenerator generator;
    if (generator.Construct(*key) != E_SUCCESS) return String();
    std::unique_ptr<Osp::Security::Crypto::ISecretKey> secret(generator.GenerateKeyN());
    if (!secret) return String();

    std::unique_ptr<Osp::Security::Crypto::IHmac> hmac;
    // Both hash classes are used through IHmac, so setting the key and computing the hash below
    // are shared. Only the SHA-2 class needs the algorithm name.
    if (algorithm.IsEmpty()) {
        hmac = std::make_unique<Osp::Security::Crypto::Sha1Hmac>();
    } else {
        hmac = std::make_unique<Osp::Security::Crypto::Sha2Hmac>();
        if (hmac->SetAlgorithm(algorithm) != E_SUCCESS) {
            DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"unknown HMAC algorithm: %S", algorithm);
            return String();
        }
    }
    if (hmac->SetKey(*secret) != E_SUCCESS) return String();
    std::unique_ptr<ByteBuffer> mac(hmac->GetHmacN(*data));
    if (!mac) return String();
    return BytesToHex(*mac);
}

// With two arguments the first is the data, not the key; swapping overloads changes the meaning
// without a compile error.
String TolvoCripto::HmacSha(const String& dataHex, const String& algorithm)
{
    return HmacSha(NetworkSettings::GetDeveloperKey(), dataHex, algorithm);
}
