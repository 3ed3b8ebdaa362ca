#pragma once
// Form encoding of text: ASCII letters, digits and "-_.*" stay, a blank becomes "+", every other
// character becomes the "%XX" (uppercase hex) of each of its UTF-8 bytes. Only the encoding name
// "UTF-8" (letter case ignored) is supported; others give E_UNSUPPORTED and leave the output as it was.
#include "pal/base/String.h"

namespace pal::base::utility {

class UrlEncoder {
public:
    UrlEncoder() = delete;
    static result Encode(const String& text, const String& encodingScheme, String& encoded);
};

}  // namespace pal::base::utility
