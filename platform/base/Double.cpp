/*
 * Boxes a double with value equality, a matching hash, and text conversion through the
 * locale-independent charconv functions.
 */
#include "pal/base/Double.h"

#include <charconv>
#include <cstring>

namespace pal::base {

bool Double::Equals(const Object& other) const
{
    const auto* o = dynamic_cast<const Double*>(&other);
    // NaN differs even from itself here, as in ordinary double comparison.
    return o != nullptr && o->value == value;
}

int Double::GetHashCode() const
{
    double v = value == 0 ? 0 : value;  // +0 and -0 are equal, so they hash alike
    long long bits = 0;
    std::memcpy(&bits, &v, sizeof v);
    // Folds the upper half of the bits into the lower, so both influence the int.
    return static_cast<int>(bits ^ (bits >> 32));
}

String Double::ToString(double v)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return String(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

result Double::Parse(const String& text, double& out)
{
    const std::string s = text.ToStdString();
    const char* begin = s.data();
    const char* end = s.data() + s.size();
    const bool plus = begin != end && *begin == '+';
    // The plus is skipped because std::from_chars does not accept one.
    if (plus) ++begin;
    // Digits must follow the sign: no blanks, no second sign, no "inf" or "nan".
    const char* digits = (!plus && begin != end && *begin == '-') ? begin + 1 : begin;
    if (digits == end || !((*digits >= '0' && *digits <= '9') || *digits == '.')) return E_NUM_FORMAT;
    double v = 0;
    const auto r = std::from_chars(begin, end, v);
    // Trailing text and values outside double's range both end here, with out unchanged.
    if (r.ec != std::errc() || r.ptr != end) return E_NUM_FORMAT;
    out = v;
    return E_SUCCESS;
}

}  // namespace pal::base
