#pragma once
// A boxed character (one UTF-16 code unit) and the character classification the text code uses.
// Classification and case mapping follow Unicode for characters of the Basic Multilingual Plane.
#include "pal/base/BaseTypes.h"
#include "pal/base/Object.h"
#include "pal/base/String.h"

namespace pal::base {

class Character : public Object {
public:
    Character(mchar v = 0) : value(v) {}
    Character(const Character&) = default;
    Character& operator=(const Character&) = default;
    ~Character() override = default;

    int CompareTo(const Character& other) const { return value < other.value ? -1 : (value > other.value ? 1 : 0); }
    bool Equals(const Object& other) const override;
    int GetHashCode() const override { return static_cast<int>(value); }
    mchar ToMchar() const { return value; }
    String ToString() const { return String(value); }
    void ToLowerCase() { value = ToLower(value); }
    void ToUpperCase() { value = ToUpper(value); }

    static mchar ToLower(mchar ch);
    static mchar ToUpper(mchar ch);
    static bool IsDigit(mchar ch);  // Unicode decimal digits
    static bool IsLetter(mchar ch);
    static bool IsLetterOrDigit(mchar ch);
    static bool IsLower(mchar ch);
    static bool IsUpper(mchar ch);
    static bool IsWhitespace(mchar ch);
    // Value of ch as a digit of radix (2..36), or -1 when it is none.
    static int ToDigit(mchar ch, int radix);

    mchar value;
};

}  // namespace pal::base
