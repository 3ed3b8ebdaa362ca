#pragma once
// Reverses form encoding: "+" becomes a blank and each "%XX" a byte; the bytes are read as UTF-8
// (invalid sequences become U+FFFD). A "%" not followed by two hex digits gives E_INVALID_ARG.
// Only the encoding name "UTF-8" (letter case ignored) is supported (E_UNSUPPORTED otherwise).
// On failure the output is left as it was.
#include "pal/base/String.h"

namespace pal::base::utility {

class UrlDecoder {
public:
    UrlDecoder() = delete;
    static result Decode(const String& text, const String& encodingScheme, String& decoded);
};

}  // namespace pal::base::utility
