#pragma once
// Text conversions between String and bytes.
// UTF-8 decoding stops at the first NUL byte and turns every invalid sequence into U+FFFD.
// UTF-8 encoding gives the bytes without a terminating NUL: capacity = limit = byte count, position 0.
// Base64 is the standard alphabet with '=' padding; the bytes encoded are those from 0 to the limit.
#include "pal/base/ByteBuffer.h"
#include "pal/base/String.h"

namespace pal::base::utility {

class StringUtil {
public:
    StringUtil() = delete;

    static result Utf8ToString(const char* utf8, String& out);
    // At most length bytes (fewer when a NUL comes first).
    static result Utf8ToString(const char* utf8, int length, String& out);
    // The bytes from 0 to the buffer's limit.
    static result Utf8ToString(const ByteBuffer& utf8, String& out);
    // A new buffer the caller deletes; null (with the last result) on failure.
    static ByteBuffer* StringToUtf8N(const String& text);
    static result EncodeToBase64String(const ByteBuffer& bytes, String& out);
    // A new buffer (capacity = limit = byte count) the caller deletes; null with E_INVALID_ARG when the
    // text is not Base64. Padding may be left out; white space is not allowed.
    static ByteBuffer* DecodeBase64StringN(const String& base64);
};

}  // namespace pal::base::utility
