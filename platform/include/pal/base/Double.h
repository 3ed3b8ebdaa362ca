#pragma once
// A boxed double. Parse accepts the whole text as a decimal or exponent number with an optional sign
// (no blanks); on failure it returns E_NUM_FORMAT and leaves the output as it was. ToString gives the
// shortest text that reads back as the same value.
#include "pal/base/Number.h"

namespace pal::base {

class Double : public Number {
public:
    Double(double v = 0) : value(v) {}
    Double(const Double&) = default;
    Double& operator=(const Double&) = default;
    ~Double() override = default;

    int CompareTo(const Double& other) const { return Compare(value, other.value); }
    static int Compare(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }
    bool Equals(const Object& other) const override;
    int GetHashCode() const override;
    bool IsNaN() const { return value != value; }

    char ToChar() const override { return static_cast<char>(value); }
    short ToShort() const override { return static_cast<short>(value); }
    int ToInt() const override { return static_cast<int>(value); }
    long ToLong() const override { return static_cast<long>(value); }
    long long ToLongLong() const override { return static_cast<long long>(value); }
    float ToFloat() const override { return static_cast<float>(value); }
    double ToDouble() const override { return static_cast<double>(value); }
    String ToString() const override { return ToString(value); }
    static String ToString(double v);

    static result Parse(const String& text, double& out);

    double value;
};

}  // namespace pal::base
