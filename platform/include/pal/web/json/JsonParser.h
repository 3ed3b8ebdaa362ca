#pragma once
// Reads one JSON value from UTF-8 bytes (RFC 8259): the buffer's bytes from 0 to its limit,
// surrounding white space and trailing NUL bytes allowed. Strings are decoded to UTF-16 (\u
// escapes and surrogate pairs included; an invalid UTF-8 sequence reads as U+FFFD). Objects keep
// the document's key order; a key that repeats keeps its first position and its last value.
// Nesting deeper than MAX_DEPTH is refused.
#include "pal/base/ByteBuffer.h"
#include "pal/web/json/IJsonValue.h"

namespace pal::web::json {

class JsonParser {
public:
    static constexpr int MAX_DEPTH = 256;

    // A new value that the caller owns and deletes; null with the last result E_PARSING_FAILED when
    // the bytes are not exactly one JSON value. The last result is E_SUCCESS otherwise.
    static IJsonValue* ParseN(const pal::base::ByteBuffer& buffer);
};

}  // namespace pal::web::json
