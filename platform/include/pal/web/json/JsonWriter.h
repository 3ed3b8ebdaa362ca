#pragma once
// Writes a JSON value as compact UTF-8: no blanks, object keys in their order, strings escaped
// by JSON rules (quote, backslash and control characters; other characters as raw UTF-8),
// integers without a fraction, doubles as the shortest text that reads back as the same double.
#include "pal/base/ByteBuffer.h"
#include "pal/web/json/IJsonValue.h"

namespace pal::web::json {

class JsonWriter {
public:
    // (Re)constructs out to exactly the text's length: position 0, limit = capacity = byte count.
    // E_INVALID_ARG for a null value or a number that is not finite; out is left as it was then.
    static result Compose(const IJsonValue* value, pal::base::ByteBuffer& out);
};

}  // namespace pal::web::json
