/*
 * Parses integers in radix 2 to 36 for a chosen type, and supplies decimal text and hashing
 * through long long.
 */
#pragma once
// Number text shared by the boxed integer types.
#include <limits>
#include <string>

#include "pal/base/Result.h"
#include "pal/base/String.h"

namespace pal::base::detail {

inline int DigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'z') return c - u'a' + 10;
    if (c >= u'A' && c <= u'Z') return c - u'A' + 10;
    // Larger than the largest radix, so the caller's single d >= radix test also rejects
    // non-digits.
    return 99;
}

// Accumulates towards the sign so that the most negative value parses without overflow.
template <typename T>
[[nodiscard]] result ParseInteger(const String& text, int radix, T& out)
{
    if (radix < 2 || radix > 36) return E_INVALID_ARG;
    const std::u16string& s = text.ToU16();
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) {
        negative = s[i] == u'-';
        ++i;
    }
    // Catches both empty text and a lone sign.
    if (i == s.size()) return E_NUM_FORMAT;
    const T limit = negative ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
    T acc = 0;
    for (; i < s.size(); ++i) {
        const int d = DigitValue(s[i]);
        if (d >= radix) return E_NUM_FORMAT;
        if (negative) {
            // Tests before multiplying. For a 32-bit int in radix 10 with acc at -214748364, digit
            // 8 is accepted and gives the minimum, while digit 9 makes the bound -214748363 and
            // fails.
            if (acc < (limit + d) / radix) return E_NUM_FORMAT;
            acc = static_cast<T>(acc * radix - d);
        } else {
            if (acc > (limit - d) / radix) return E_NUM_FORMAT;
            acc = static_cast<T>(acc * radix + d);
        }
    }
    out = acc;
    return E_SUCCESS;
}

inline String DecimalText(long long v) { return String(std::to_string(v)); }

// Small non-negative values hash to themselves; -5 gives 4, because its upper half is all ones.
inline int HashOf(long long v) { return static_cast<int>(v ^ (v >> 32)); }

}  // namespace pal::base::detail
