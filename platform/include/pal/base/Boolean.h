#pragma once
// A boxed bool. ToString gives "true" or "false".
#include "pal/base/Object.h"
#include "pal/base/String.h"

namespace pal::base {

class Boolean : public Object {
public:
    Boolean(bool v = false) : value(v) {}
    // True when the text is "true", letter case ignored.
    explicit Boolean(const String& text);
    Boolean(const Boolean&) = default;
    Boolean& operator=(const Boolean&) = default;
    ~Boolean() override = default;

    bool Equals(const Object& other) const override;
    int GetHashCode() const override { return value ? 1 : 0; }
    bool ToBool() const { return value; }
    String ToString() const { return ToString(value); }
    static String ToString(bool v) { return String(v ? "true" : "false"); }
    // True when the text is "true" (letter case ignored unless caseSensitive).
    static bool Parse(const String& text, bool caseSensitive = true);

    bool value;
};

}  // namespace pal::base
