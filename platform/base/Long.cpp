/*
 * Boxes a long that equals only another Long of the same value; its parsing range follows the
 * platform's width of long, through the template's numeric limits.
 */
#include "pal/base/Long.h"

#include "IntegerText_p.h"

namespace pal::base {

bool Long::Equals(const Object& other) const
{
    const auto* o = dynamic_cast<const Long*>(&other);
    return o != nullptr && o->value == value;
}

int Long::GetHashCode() const { return detail::HashOf(static_cast<long long>(value)); }

String Long::ToString(long v) { return detail::DecimalText(static_cast<long long>(v)); }

result Long::Parse(const String& text, int radix, long& out) { return detail::ParseInteger(text, radix, out); }

}  // namespace pal::base
