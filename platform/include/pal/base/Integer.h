#pragma once
// A boxed int. Parse accepts an optional '+' or '-' and then at least one digit of the radix (2..36,
// letters in either case), nothing else: no blanks, no prefix. A value outside the range of int
// fails. On failure Parse returns E_NUM_FORMAT (or E_INVALID_ARG for a bad radix) and leaves the
// output as it was. ToString gives plain decimal text.
#include <climits>

#include "pal/base/Number.h"

namespace pal::base {

class Integer : public Number {
public:
    static constexpr int VALUE_MIN = INT_MIN;
    static constexpr int VALUE_MAX = INT_MAX;

    Integer(int v = 0) : value(v) {}
    Integer(const Integer&) = default;
    Integer& operator=(const Integer&) = default;
    ~Integer() override = default;

    int CompareTo(const Integer& other) const { return Compare(value, other.value); }
    static int Compare(int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); }
    bool Equals(const Object& other) const override;
    int GetHashCode() const override;

    char ToChar() const override { return static_cast<char>(value); }
    short ToShort() const override { return static_cast<short>(value); }
    int ToInt() const override { return static_cast<int>(value); }
    long ToLong() const override { return static_cast<long>(value); }
    long long ToLongLong() const override { return static_cast<long long>(value); }
    float ToFloat() const override { return static_cast<float>(value); }
    double ToDouble() const override { return static_cast<double>(value); }
    String ToString() const override { return ToString(value); }
    static String ToString(int v);

    static result Parse(const String& text, int& out) { return Parse(text, 10, out); }
    static result Parse(const String& text, int radix, int& out);

    int value;
};

}  // namespace pal::base
