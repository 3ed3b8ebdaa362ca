#pragma once
// What the boxed numbers (Short, Integer, Long, LongLong, Float, Double) share: the public value,
// conversions to every C++ numeric type (C conversion rules), ordering, and equality with a box of
// the same type and value.
// Parse never accepts blanks. For the integer boxes it takes an optional '+' or '-' and then at least
// one digit of the radix (2..36, letters in either case) and nothing else; a value outside the type's
// range fails. For Float and Double it takes an optional sign and a decimal number with an optional
// exponent ("inf" and "nan" are no numbers; a value too large for the type fails). On failure Parse
// returns E_NUM_FORMAT (E_INVALID_ARG for a bad radix) and leaves the output as it was.
// ToString gives plain decimal text, for Float and Double the shortest that reads back the same value.
#include <limits>
#include <type_traits>

#include "pal/base/Number.h"

namespace pal::base {

namespace detail {
[[nodiscard]] result ParseIntegerText(const String& text, int radix, long long min, long long max, long long& out);
[[nodiscard]] result ParseFloatText(const String& text, float& out);
[[nodiscard]] result ParseFloatText(const String& text, double& out);
String IntegerText(long long value);
String FloatText(float value);
String FloatText(double value);
int HashOfFloat(double value);
}  // namespace detail

template <typename T, typename Box>
class NumberBox : public Number {
public:
    explicit NumberBox(T v) : value(v) {}
    NumberBox(const NumberBox&) = default;
    NumberBox& operator=(const NumberBox&) = default;
    ~NumberBox() override = default;

    int CompareTo(const Box& other) const { return Compare(value, other.value); }
    static int Compare(T a, T b) { return a < b ? -1 : (a > b ? 1 : 0); }
    bool Equals(const Object& other) const override
    {
        const auto* o = dynamic_cast<const Box*>(&other);
        return o != nullptr && o->value == value;
    }
    int GetHashCode() const override
    {
        if constexpr (std::is_floating_point_v<T>) return detail::HashOfFloat(value);
        else return static_cast<int>(static_cast<long long>(value) ^ (static_cast<long long>(value) >> 32));
    }

    char ToChar() const override { return static_cast<char>(value); }
    short ToShort() const override { return static_cast<short>(value); }
    int ToInt() const override { return static_cast<int>(value); }
    long ToLong() const override { return static_cast<long>(value); }
    long long ToLongLong() const override { return static_cast<long long>(value); }
    float ToFloat() const override { return static_cast<float>(value); }
    double ToDouble() const override { return static_cast<double>(value); }
    String ToString() const override { return ToString(value); }

    static String ToString(T v)
    {
        if constexpr (std::is_floating_point_v<T>) return detail::FloatText(v);
        else return detail::IntegerText(v);
    }

    static result Parse(const String& text, T& out)
    {
        if constexpr (std::is_floating_point_v<T>) return detail::ParseFloatText(text, out);
        else return Parse(text, 10, out);
    }

    static result Parse(const String& text, int radix, T& out) requires std::is_integral_v<T>
    {
        long long v = 0;
        const result r = detail::ParseIntegerText(text, radix, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), v);
        if (r == E_SUCCESS) out = static_cast<T>(v);
        return r;
    }

    T value;
};

}  // namespace pal::base
