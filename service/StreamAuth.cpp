/*
 * Decodes hexadecimal text, computes HMAC-SHA256 over the decoded bytes, and draws random hex or
 * digits from OpenSSL. Answer passes through DerivedKey and then HmacSha256Hex again, and each
 * stage hands on hex text that the next one decodes. Nothing is kept between calls.
 */
#include "StreamAuth.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

// The text "1fg07" gives the bytes 31 and 0: "1f" is 1 * 16 + 15, "g0" holds a bad digit, and the
// 7 has no partner. A bad pair still takes up one byte, so later bytes keep their positions.
QByteArray StreamAuth::HexToBytes(const QByteArray& hex)
{
    QByteArray bytes;
    bytes.reserve(hex.size() / 2);
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
        const int high = HexDigit(hex[i]);
        const int low = HexDigit(hex[i + 1]);
        bytes.append((high < 0 || low < 0) ? '\0' : static_cast<char>(high * 16 + low));
    }
    return bytes;
}

QByteArray StreamAuth::HmacSha256Hex(const QByteArray& keyHex, const QByteArray& dataHex)
{
    const QByteArray key = HexToBytes(keyHex);
    const QByteArray data = HexToBytes(dataHex);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (HMAC(EVP_sha256(), key.constData(), static_cast<int>(key.size()),
             reinterpret_cast<const unsigned char*>(data.constData()), static_cast<size_t>(data.size()),
             digest, &length) == nullptr) {
        return {};
    }
    // SHA-256 sets length to 32, so the result is 64 hex characters, although the buffer has room
    // for longer digests.
    return QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(length)).toHex();
}

QByteArray StreamAuth::DerivedKey(const QByteArray& developerKey, const QByteArray& udid,
                                  const QByteArray& deviceKey)
{
    // The texts are joined before decoding, so an odd-length udid shifts the pairing: "abc" and
    // "d1" are read as ab and cd, and the last 1 is dropped.
    return HmacSha256Hex(developerKey, udid + deviceKey);
}

QByteArray StreamAuth::Answer(const QByteArray& developerKey, const QByteArray& udid,
                              const QByteArray& deviceKey, const QByteArray& challenge)
{
    return HmacSha256Hex(DerivedKey(developerKey, udid, deviceKey), challenge);
}

QByteArray StreamAuth::RandomHex(int byteCount)
{
    QByteArray bytes(byteCount, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), byteCount) != 1) {
        return {};
    }
    return bytes.toHex();
}

QByteArray StreamAuth::RandomDigits(int digitCount)
{
    QByteArray digits;
    while (digits.size() < digitCount) {
        unsigned char byte = 0;
        if (RAND_bytes(&byte, 1) != 1) {
            // A failure midway discards the digits already drawn, so a caller gets the full count
            // or an empty result.
            return {};
        }
        // Rejecting 250..255 keeps every digit equally likely.
        if (byte < 250) {
            digits.append(static_cast<char>('0' + byte % 10));
        }
    }
    return digits;
}
