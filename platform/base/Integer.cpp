/*
 * Boxes an int that equals only another Integer of the same value, and leaves hashing, decimal
 * text and range-checked parsing to the shared detail helpers.
 */
#include "pal/base/Integer.h"

#include "IntegerText_p.h"

namespace pal::base {

bool Integer::Equals(const Object& other) const
{
    const auto* o = dynamic_cast<const Integer*>(&other);
    return o != nullptr && o->value == value;
}

int Integer::GetHashCode() const { return detail::HashOf(static_cast<long long>(value)); }

String Integer::ToString(int v) { return detail::DecimalText(static_cast<long long>(v)); }

result Integer::Parse(const String& text, int radix, int& out) { return detail::ParseInteger(text, radix, out); }

}  // namespace pal::base
