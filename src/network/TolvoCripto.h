#pragma once
// Hexadecimal text <-> bytes, and keyed hashes over data given as hexadecimal text. Input hex may
// be of either case; output is lowercase, two digits per byte, high half first.
#include "Osp.h"
#include "pal/base/ByteBuffer.h"
#include "pal/base/String.h"

class TolvoCripto {
public:
    static constexpr const wchar_t* HMAC_SHA256 = L"HMACSHA2/256";

    virtual ~TolvoCripto() = default;

    // One character per byte (its value), bytes 0 to the limit; no UTF-8 decoding.
    static Osp::Base::String ByteBufferToString(const Osp::Base::ByteBuffer& buffer);
    // A new buffer (the caller owns it; limit = byte count, position 0): characters in pairs from
    // the start; a pair that is not two hexadecimal digits gives 0; an odd last character is dropped.
    static Osp::Base::ByteBuffer* stringToByteBuffer(const Osp::Base::String& hex);
    // Lowercase hex of each byte from 0 to the limit.
    static Osp::Base::String BytesToHex(const Osp::Base::ByteBuffer& buffer);

    // HMAC of the data bytes under the key bytes: HMAC-SHA1 for an empty algorithm name, else the
    // named SHA-2 HMAC ("HMACSHA2/256"). Empty text for an algorithm the platform does not know.
    static Osp::Base::String HmacSha(const Osp::Base::String& keyHex, const Osp::Base::String& dataHex,
                                     const Osp::Base::String& algorithm);
    // The same keyed with the developer key setting.
    static Osp::Base::String HmacSha(const Osp::Base::String& dataHex, const Osp::Base::String& algorithm);
};
