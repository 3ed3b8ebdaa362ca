#pragma once
// Lets test failures show a String as its text.
#include <ostream>

#include "pal/base/String.h"

namespace pal::base {
inline void PrintTo(const String& s, std::ostream* os) { *os << '"' << s.ToStdString() << '"'; }
}  // namespace pal::base
