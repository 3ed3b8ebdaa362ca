/*
 * Exercises the boxed number classes together with Boolean and Character: parsing, printing,
 * equality, hashing and letter mapping. The integer tests hand tables of text and radix to one
 * template, which runs each row against a chosen box class and its primitive type, so a table can
 * serve two types. A refused parse must do two things, return an error and leave the output
 * variable alone, so outputs are loaded with a marker value first. The tests keep no state between
 * them and can run in any order.
 */
#include "pal/base/Boolean.h"
#include "pal/base/Character.h"
#include "pal/base/Double.h"
#include "pal/base/Float.h"
#include "pal/base/Integer.h"
#include "pal/base/Long.h"
#include "pal/base/LongLong.h"
#include "pal/base/Short.h"

#include <gtest/gtest.h>

#include "PrintString.h"

using namespace pal::base;

namespace {

// Marker for an output that was not written. It must fit in a short, the narrowest type used here,
// and no accepted row should expect it, or a parse that forgot to store its result would pass.
constexpr int UNCHANGED = 4242;

// When ok is false, expected is not read and the rows just hold 0. It is a long long so that one
// row type can carry the limits of each tested integer type.
struct IntCase {
    const char* text;
    int radix;
    bool ok;
    long long expected;
};

// T has to be the type that Box::Parse writes through its last argument, since out is passed to it
// directly.
template <typename Box, typename T>
void CheckParse(const IntCase* cases, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const IntCase& c = cases[i];
        T out = static_cast<T>(UNCHANGED);
        const pal::result r = Box::Parse(String(c.text), c.radix, out);
        // Lives until the end of the loop pass, so a failure below names the text and radix of its
        // row. The text must not be null, because it goes into a std::string.
        SCOPED_TRACE(std::string(c.text) + " radix " + std::to_string(c.radix));
        if (c.ok) {
            EXPECT_EQ(r, pal::E_SUCCESS);
            EXPECT_EQ(static_cast<long long>(out), c.expected);
        } else {
            EXPECT_NE(r, pal::E_SUCCESS);
            // An error code alone is not enough: a parser that stores a partial value, such as 1
            // from "1a", fails here.
            EXPECT_EQ(out, static_cast<T>(UNCHANGED));
        }
    }
}

}  // namespace

TEST(NumberTest, IntegerParseAcceptsSignedDigitsOfTheRadixOnly)
{
    // The limits come in pairs, the last value that fits and the first that does not. "FFFFFFFF"
    // is 4294967295, which must be refused and not wrap to -1. "zz" in radix 36 is 35 * 36 + 35 =
    // 1295. Radix 1 and 37 lie just outside the accepted 2 to 36.
    const IntCase cases[] = {
        {"0", 10, true, 0},
        {"123", 10, true, 123},
        {"-5", 10, true, -5},
        {"+17", 10, true, 17},
        {"007", 10, true, 7},
        {"2147483647", 10, true, 2147483647LL},
        {"-2147483648", 10, true, -2147483648LL},
        {"2147483648", 10, false, 0},
        {"-2147483649", 10, false, 0},
        {"99999999999", 10, false, 0},
        {"", 10, false, 0},
        {"-", 10, false, 0},
        {"+", 10, false, 0},
        {" 1", 10, false, 0},
        {"1 ", 10, false, 0},
        {"1a", 10, false, 0},
        {"--1", 10, false, 0},
        {"+-1", 10, false, 0},
        {"1.5", 10, false, 0},
        {"FF", 16, true, 255},
        {"ff", 16, true, 255},
        {"0A", 16, true, 10},
        {"G1", 16, false, 0},
        {"0x10", 16, false, 0},
        {"7FFFFFFF", 16, true, 2147483647LL},
        {"FFFFFFFF", 16, false, 0},
        {"101", 2, true, 5},
        {"102", 2, false, 0},
        {"zz", 36, true, 1295},
        {"1", 1, false, 0},
        {"1", 37, false, 0},
    };
    CheckParse<Integer, int>(cases, std::size(cases));
}

TEST(NumberTest, EachIntegerTypeOverflowsAtItsOwnRange)
{
    // 32768 fits an int, so Short has to check its own range; parsing as int and narrowing would
    // give -32768.
    const IntCase shorts[] = {
        {"32767", 10, true, 32767}, {"-32768", 10, true, -32768}, {"32768", 10, false, 0}, {"-32769", 10, false, 0}};
    CheckParse<Short, short>(shorts, std::size(shorts));
    // The minimum is written as a subtraction because 9223372036854775808 does not fit a long long
    // before the minus sign is applied.
    const IntCase longLongs[] = {
        {"9223372036854775807", 10, true, 9223372036854775807LL},
        {"-9223372036854775808", 10, true, static_cast<long long>(-9223372036854775807LL - 1)},
        {"9223372036854775808", 10, false, 0},
        {"5511987654321", 10, true, 5511987654321LL},
        {"12x", 10, false, 0},
    };
    CheckParse<LongLong, long long>(longLongs, std::size(longLongs));
    // Reusing the 64-bit table assumes a platform whose long has 64 bits; with a 32-bit long the
    // accepted rows near the limits would fail.
    CheckParse<Long, long>(longLongs, std::size(longLongs));
}

TEST(NumberTest, ToStringGivesPlainDecimal)
{
    EXPECT_EQ(Integer::ToString(-5), String("-5"));
    EXPECT_EQ(Integer(42).ToString(), String("42"));
    // The minimum has no positive counterpart, so a conversion that first negates the value would
    // overflow here.
    EXPECT_EQ(LongLong::ToString(-9223372036854775807LL - 1), String("-9223372036854775808"));
    EXPECT_EQ(Short::ToString(-32768), String("-32768"));
    EXPECT_EQ(Boolean(true).ToString(), String("true"));
    // 0.1 has no exact binary form; the short text is expected, not the long digits of the stored
    // value.
    EXPECT_EQ(Double::ToString(0.1), String("0.1"));
}

TEST(NumberTest, FloatingParseRejectsWhatIsNoNumber)
{
    struct Case {
        const char* text;
        bool ok;
        double expected;
    };
    // "1e999" is beyond the range of a double, and "nan" and "inf" are refused although strtod
    // would take them.
    const Case cases[] = {
        {"1.5", true, 1.5},    {"-0.25", true, -0.25}, {"+3", true, 3.0},   {"1e-5", true, 1e-5},
        {".5", true, 0.5},     {"-23.5", true, -23.5}, {"", false, 0},      {"abc", false, 0},
        {" 1", false, 0},      {"1 ", false, 0},       {"1.5x", false, 0},  {"+-1", false, 0},
        {"nan", false, 0},     {"inf", false, 0},      {"1e999", false, 0}, {"-", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double d = 7.0;
        const pal::result r = Double::Parse(String(c.text), d);
        EXPECT_EQ(r == pal::E_SUCCESS, c.ok);
        // The comparison is exact, so the parsed value must round to the same double as the
        // literal. No accepted row expects 7.0, which marks an untouched output.
        EXPECT_EQ(d, c.ok ? c.expected : 7.0);
    }
    float f = 2.0f;
    EXPECT_NE(Float::Parse(String("1e999"), f), pal::E_SUCCESS);
    EXPECT_EQ(f, 2.0f);
}

TEST(NumberTest, BoxedValuesCompareByValueAndTypeOnly)
{
    EXPECT_TRUE(Integer(3).Equals(Integer(3)));
    EXPECT_FALSE(Integer(3).Equals(Integer(4)));
    EXPECT_FALSE(Integer(3).Equals(LongLong(3)));
    EXPECT_FALSE(Integer(3).Equals(String("3")));
    EXPECT_EQ(Integer(3).GetHashCode(), Integer(3).GetHashCode());
    // The two zeros differ in their sign bit but compare equal, so their hash codes must match
    // too; hashing the raw bits would break that.
    EXPECT_TRUE(Double(0.0).Equals(Double(-0.0)));
    EXPECT_EQ(Double(0.0).GetHashCode(), Double(-0.0).GetHashCode());
    // The second argument turns case sensitivity on: "TRUE" counts as true only when case is
    // ignored.
    EXPECT_TRUE(Boolean::Parse(String("TRUE"), false));
    EXPECT_FALSE(Boolean::Parse(String("TRUE"), true));
    EXPECT_LT(Integer(-1).CompareTo(Integer(1)), 0);
}

TEST(NumberTest, CharacterClassifiesAndMapsUnicodeLetters)
{
    // Characters without case map to themselves in both directions. The two non-ASCII rows need
    // Unicode mappings, not just an offset for a to z.
    const struct {
        mchar ch;
        bool digit, letter, space;
        mchar lower, upper;
    } cases[] = {
        {L'7', true, false, false, L'7', L'7'},
        {L'a', false, true, false, L'a', L'A'},
        {L'\u00c9', false, true, false, L'\u00e9', L'\u00c9'},
        {L'\u03a3', false, true, false, L'\u03c3', L'\u03a3'},
        {L' ', false, false, true, L' ', L' '},
        {L'\t', false, false, true, L'\t', L'\t'},
        {L'-', false, false, false, L'-', L'-'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ch));
        EXPECT_EQ(Character::IsDigit(c.ch), c.digit);
        EXPECT_EQ(Character::IsLetter(c.ch), c.letter);
        EXPECT_EQ(Character::IsWhitespace(c.ch), c.space);
        EXPECT_EQ(Character::ToLower(c.ch), c.lower);
        EXPECT_EQ(Character::ToUpper(c.ch), c.upper);
    }
    EXPECT_EQ(Character::ToDigit(L'f', 16), 15);
    // In radix 16 the digits end at f = 15; g would be 16, so it gives -1.
    EXPECT_EQ(Character::ToDigit(L'g', 16), -1);
    EXPECT_EQ(Character::ToDigit(L'1', 1), -1);
}
