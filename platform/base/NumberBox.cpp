/*
 * Converts numbers to and from text and hashes floating-point values for boxed number types.
 * Integers of different widths share one long long parser that takes its limits as arguments,
 * while float and double share templates. The parsers write their output only on success.
 */
#include "pal/base/NumberBox.h"

#include <charconv>
#include <cstring>
#include <string>

namespace pal::base::detail {

namespace {

int DigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'z') return c - u'a' + 10;
    if (c >= u'A' && c <= u'Z') return c - u'A' + 10;
    return 99;
}

// Parses directly as T, so a float is rounded once and checked against float's own range.
template <typename T>
result ParseFloating(const String& text, T& out)
{
    const std::string s = text.ToStdString();
    const char* begin = s.data();
    const char* end = s.data() + s.size();
    const bool plus = begin != end && *begin == '+';
    // std::from_chars accepts a leading minus but no plus, so the plus is stepped over here.
    if (plus) ++begin;
    // Digits must follow the sign: no blanks, no second sign, no "inf" or "nan".
    const char* digits = (!plus && begin != end && *begin == '-') ? begin + 1 : begin;
    if (digits == end || !((*digits >= '0' && *digits <= '9') || *digits == '.')) return E_NUM_FORMAT;
    T v = 0;
    const auto r = std::from_chars(begin, end, v);
    // Rejects values that T cannot represent, and any text left after the number.
    if (r.ec != std::errc() || r.ptr != end) return E_NUM_FORMAT;
    out = v;
    return E_SUCCESS;
}

template <typename T>
String ShortestText(T v)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    // std::to_chars writes no terminating null, so the length comes from the returned pointer.
    return String(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

}  // namespace

// Accumulates towards the sign so that the most negative value parses without overflow.
result ParseIntegerText(const String& text, int radix, long long min, long long max, long long& out)
{
    if (radix < 2 || radix > 36) return E_INVALID_ARG;
    const std::u16string& s = text.ToU16();
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) {
        negative = s[i] == u'-';
        ++i;
    }
    if (i == s.size()) return E_NUM_FORMAT;
    long long acc = 0;
    for (; i < s.size(); ++i) {
        const int d = DigitValue(s[i]);
        if (d >= radix) return E_NUM_FORMAT;
        if (negative) {
            // With min -128 and radix 10, acc -12 and digit 8 pass because (-128 + 8) / 10 is -12;
            // digit 9 gives -11 and fails before the multiplication.
            if (acc < (min + d) / radix) return E_NUM_FORMAT;
            acc = acc * radix - d;
        } else {
            if (acc > (max - d) / radix) return E_NUM_FORMAT;
            acc = acc * radix + d;
        }
    }
    out = acc;
    return E_SUCCESS;
}

result ParseFloatText(const String& text, float& out) { return ParseFloating(text, out); }
result ParseFloatText(const String& text, double& out) { return ParseFloating(text, out); }

String IntegerText(long long value) { return String(std::to_string(value)); }
String FloatText(float value) { return ShortestText(value); }
String FloatText(double value) { return ShortestText(value); }

// Widening a float to double is exact, so equal floats hash alike, and a float hashes like the
// double of the same value.
int HashOfFloat(double value)
{
    const double v = value == 0 ? 0.0 : value;  // +0 and -0 are equal, so they hash alike
    long long bits = 0;
    std::memcpy(&bits, &v, sizeof v);
    return static_cast<int>(bits ^ (bits >> 32));
}

}  // namespace pal::base::detail
