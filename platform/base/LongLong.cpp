/*
 * Boxes a long long that equals only another LongLong of the same value; the shared hash folds in
 * the upper half, so 4294967296 hashes to 1.
 */
#include "pal/base/LongLong.h"

#include "IntegerText_p.h"

namespace pal::base {

bool LongLong::Equals(const Object& other) const
{
    const auto* o = dynamic_cast<const LongLong*>(&other);
    return o != nullptr && o->value == value;
}

int LongLong::GetHashCode() const { return detail::HashOf(static_cast<long long>(value)); }

String LongLong::ToString(long long v) { return detail::DecimalText(static_cast<long long>(v)); }

result LongLong::Parse(const String& text, int radix, long long& out) { return detail::ParseInteger(text, radix, out); }

}  // namespace pal::base
