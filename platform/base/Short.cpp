/*
 * Compares, hashes, prints and parses a short: equality needs the other object to be a Short as
 * well, and the remaining methods hand over to integer helpers in detail.
 */
#include "pal/base/Short.h"

#include "IntegerText_p.h"

namespace pal::base {

bool Short::Equals(const Object& other) const
{
    const auto* o = dynamic_cast<const Short*>(&other);
    return o != nullptr && o->value == value;
}

int Short::GetHashCode() const { return detail::HashOf(static_cast<long long>(value)); }

String Short::ToString(short v) { return detail::DecimalText(static_cast<long long>(v)); }

result Short::Parse(const String& text, int radix, short& out) { return detail::ParseInteger(text, radix, out); }

}  // namespace pal::base
