#pragma once

#include <QByteArray>

// The keyed hashes of the stream challenge, computed exactly as the client computes them: hexadecimal
// text is read in pairs from the start, an odd last digit is dropped and a pair that is not two hex
// digits becomes the byte 0, so both sides agree even on keys that are not clean hex.
class StreamAuth
{
public:
    [[nodiscard]] static QByteArray HexToBytes(const QByteArray& hex);
    [[nodiscard]] static QByteArray HmacSha256Hex(const QByteArray& keyHex, const QByteArray& dataHex);

    // The per-device key: HMAC-SHA256 under the developer key over udid followed by device key.
    [[nodiscard]] static QByteArray DerivedKey(const QByteArray& developerKey, const QByteArray& udid,
                                               const QByteArray& deviceKey);
    // The access token a client computes for a challenge.
    [[nodiscard]] static QByteArray Answer(const QByteArray& developerKey, const QByteArray& udid,
                                           const QByteArray& deviceKey, const QByteArray& challenge);

    // Lowercase hex of this many bytes from the system's secure random source; empty on failure.
    [[nodiscard]] static QByteArray RandomHex(int byteCount);
    // A decimal number of exactly this many digits from the secure random source.
    [[nodiscard]] static QByteArray RandomDigits(int digitCount);
};
