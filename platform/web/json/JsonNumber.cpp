/*
 * Holds a JSON number as a 64-bit integer or as a double, with m_integral telling which. The
 * narrowing getters clamp a double through Saturate, while ToString and Equals work on the integer
 * where there is one, so large whole numbers keep their last digits.
 */
#include "pal/web/json/JsonNumber.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace pal::web::json {

using pal::base::String;

namespace {

// C++ leaves a double outside the target's range undefined; the JSON comes from outside.
template <typename T>
T Saturate(double d)
{
    // NaN fails both comparisons below and would reach the undefined cast.
    if (std::isnan(d)) return 0;
    if (d <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    // For long long, max becomes 2^63 as a double, one above the real limit, so the test has to be
    // >= and not >.
    if (d >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(d);
}

}  // namespace

JsonNumber::JsonNumber(double v) : m_integral(false), m_integer(0), m_double(v) {}

char JsonNumber::ToChar() const
{
    return m_integral ? static_cast<char>(m_integer) : Saturate<char>(m_double);
}

short JsonNumber::ToShort() const
{
    return m_integral ? static_cast<short>(m_integer) : Saturate<short>(m_double);
}

int JsonNumber::ToInt() const
{
    return m_integral ? static_cast<int>(m_integer) : Saturate<int>(m_double);
}

long JsonNumber::ToLong() const
{
    return m_integral ? static_cast<long>(m_integer) : Saturate<long>(m_double);
}

long long JsonNumber::ToLongLong() const
{
    return m_integral ? m_integer : Saturate<long long>(m_double);
}

float JsonNumber::ToFloat() const
{
    return static_cast<float>(m_double);
}

String JsonNumber::ToString() const
{
    // The longest double in shortest form takes 24 characters, so 64 are enough. to_chars writes
    // no terminator, hence the length taken from r.ptr.
    char text[64];
    std::to_chars_result r = m_integral ? std::to_chars(text, text + sizeof text, m_integer)
                                        : std::to_chars(text, text + sizeof text, m_double);
    return String(std::string_view(text, static_cast<std::size_t>(r.ptr - text)));
}

bool JsonNumber::Equals(const pal::base::Object& other) const
{
    const auto* n = dynamic_cast<const JsonNumber*>(&other);
    if (n == nullptr) return false;
    // Compared as doubles, 9007199254740993 and 9007199254740992 would be equal.
    if (m_integral && n->m_integral) return m_integer == n->m_integer;
    return ToDouble() == n->ToDouble();
}

int JsonNumber::GetHashCode() const
{
    const long long v = m_integral ? m_integer : static_cast<long long>(std::hash<double>{}(m_double));
    return static_cast<int>(v ^ (v >> 32));
}

}  // namespace pal::web::json
