#pragma once
// Basic scalar names of the phone platform.

namespace pal::base {

typedef unsigned char byte;
typedef wchar_t mchar;

}  // namespace pal::base
