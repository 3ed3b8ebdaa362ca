/*
 * Reads text as a truth value: the String constructor ignores case, and anything but "true" gives
 * false without an error.
 */
#include "pal/base/Boolean.h"

namespace pal::base {

Boolean::Boolean(const String& text) : value(Parse(text, false)) {}

bool Boolean::Equals(const Object& other) const
{
    const auto* o = dynamic_cast<const Boolean*>(&other);
    return o != nullptr && o->value == value;
}

bool Boolean::Parse(const String& text, bool caseSensitive) { return text.Equals(String("true"), caseSensitive); }

}  // namespace pal::base
