/*
 * Classifies and converts characters by widening them to char32_t for Qt's Unicode tables, while
 * ToDigit does its own ASCII-only arithmetic. IsDigit can therefore accept a decimal digit of
 * another script for which ToDigit returns -1.
 */
#include "pal/base/Character.h"

#include <QChar>

namespace pal::base {

namespace {
char32_t Code(mchar ch) { return static_cast<char32_t>(ch); }
}  // namespace

bool Character::Equals(const Object& other) const
{
    const auto* o = dynamic_cast<const Character*>(&other);
    return o != nullptr && o->value == value;
}

mchar Character::ToLower(mchar ch) { return static_cast<mchar>(QChar::toLower(Code(ch))); }
mchar Character::ToUpper(mchar ch) { return static_cast<mchar>(QChar::toUpper(Code(ch))); }
bool Character::IsDigit(mchar ch) { return QChar::isDigit(Code(ch)); }
bool Character::IsLetter(mchar ch) { return QChar::isLetter(Code(ch)); }
bool Character::IsLetterOrDigit(mchar ch) { return IsLetter(ch) || IsDigit(ch); }
bool Character::IsLower(mchar ch) { return QChar::isLower(Code(ch)); }
bool Character::IsUpper(mchar ch) { return QChar::isUpper(Code(ch)); }
bool Character::IsWhitespace(mchar ch) { return QChar::isSpace(Code(ch)); }

int Character::ToDigit(mchar ch, int radix)
{
    if (radix < 2 || radix > 36) return -1;
    // The start value 99 exceeds the largest radix, 36, so an unmatched character fails the final
    // comparison. With radix 16, 'f' gives 15; with radix 10 the same 15 is rejected as -1.
    int d = 99;
    if (ch >= L'0' && ch <= L'9') d = ch - L'0';
    else if (ch >= L'a' && ch <= L'z') d = ch - L'a' + 10;
    else if (ch >= L'A' && ch <= L'Z') d = ch - L'A' + 10;
    return d < radix ? d : -1;
}

}  // namespace pal::base
