#pragma once
// A boxed short (see NumberBox for parsing and text).
#include "pal/base/NumberBox.h"

namespace pal::base {

class Short : public NumberBox<short, Short> {
public:
    static constexpr short VALUE_MIN = std::numeric_limits<short>::min();
    static constexpr short VALUE_MAX = std::numeric_limits<short>::max();

    Short(short v = 0) : NumberBox(v) {}
};

}  // namespace pal::base
