/*
 * Exercises String: building it from UTF-8 and wide text, formatting, comparison without case,
 * searching and editing. Lengths and indexes count UTF-16 units, while most formatted results are
 * compared as UTF-8. The format tables go through generic lambdas, so each argument reaches Format
 * with its own type, which matters because the type and not just the conversion letter decides the
 * output. Edits outside the bounds must return an error and change nothing.
 */
#include "pal/base/String.h"

#include <gtest/gtest.h>

#include "PrintString.h"

using pal::base::String;

TEST(StringTest, BuildsFromUtf8AndWideText)
{
    // The last letter takes two bytes in UTF-8 but one UTF-16 unit, so the length is 4 and not 5.
    EXPECT_EQ(String("caf\xC3\xA9").GetLength(), 4);
    EXPECT_EQ(String(L"caf\u00e9"), String("caf\xC3\xA9"));
    // This character lies above U+FFFF and is held as a surrogate pair, hence length 2. Converting
    // back must join the pair into one four-byte sequence.
    EXPECT_EQ(String(L"\U0001F600").GetLength(), 2);
    EXPECT_EQ(String(L"\U0001F600").ToStdString(), "\xF0\x9F\x98\x80");
}

TEST(StringTest, FormatRendersEachArgumentByItsType)
{
    struct Case {
        const char* expected;
        String actual;
    };
    // Arguments are taken by value, so string literals decay to pointers while a String stays a
    // String and &name a pointer to one. The 10000 is only a length limit that no row reaches.
    auto fmt = [](auto... args) {
        String s;
        s.Format(10000, args...);
        return s;
    };
    const String name(L"Ana");
    // Several rows pair a conversion with the wrong type on purpose: %ls with the int 3 must print
    // "3" and not treat the number as an address. A conversion with no argument left prints
    // nothing.
    const Case cases[] = {
        {"n=7", fmt(L"n=%d", 7)},
        {"Number of connections: 3", fmt(L"Number of connections: %ls", 3)},
        {"GOTO 12", fmt(L"GOTO %S", 12)},
        {"hi Ana", fmt(L"hi %S", name)},
        {"hi Ana", fmt(L"hi %S", &name)},
        {"hi Ana", fmt(L"hi %s", "Ana")},
        {"0A", fmt(L"%0.2X", 10)},
        {"1e-05", fmt(L"%g", 0.00001)},
        {"x=", fmt(L"x=%d")},
        {"-5 100%", fmt(L"%lld 100%%", -5LL)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual.ToStdString(), c.expected);
    String cut;
    cut.Format(3, L"%d", 123456);
    EXPECT_EQ(cut, String("123"));
}

TEST(StringTest, FormatFollowsCConversionsForEachArgumentType)
{
    // Unlike the lambda of the test before, this one also requires success, even for rows with
    // missing or surplus arguments.
    auto fmt = [](auto... args) {
        String s;
        EXPECT_EQ(s.Format(10000, args...), pal::E_SUCCESS);
        return s.ToStdString();
    };
    const String name(L"Jo\u00e3o");
    // A typed null pointer, so that Format sees a pointer to String; a bare nullptr would carry no
    // such type.
    const String* nullName = nullptr;
    // The argument's width decides the hex digits: a short of -2 gives FFFE, not FFFFFFFE. A
    // double under %d still prints as 2.5, and an int under %f is converted to 2.000000. Surplus
    // arguments are ignored, and a lone % at the end is dropped.
    const struct {
        std::string actual;
        const char* expected;
    } cases[] = {
        {fmt(L"%0.2X%0.2X", 0x0A, 255), "0AFF"},
        {fmt(L"%0.2X", static_cast<unsigned char>(7)), "07"},
        {fmt(L"%x", -1), "ffffffff"},
        {fmt(L"%u", -1), "4294967295"},
        {fmt(L"%X", static_cast<short>(-2)), "FFFE"},
        {fmt(L"%llx", -1LL), "ffffffffffffffff"},
        {fmt(L"%lld", 5511987654321LL), "5511987654321"},
        {fmt(L"%5d|%-5d|%05d", 42, 42, 42), "   42|42   |00042"},
        {fmt(L"%g %g %g", 0.00001, 100.0, 1234567.0), "1e-05 100 1.23457e+06"},
        {fmt(L"%.2f %e", 3.14159, 1.5), "3.14 1.500000e+00"},
        {fmt(L"%f", 2), "2.000000"},
        {fmt(L"%d", 2.5), "2.5"},
        {fmt(L"%d %d", true, false), "1 0"},
        {fmt(L"%c%c", 'o', L'\u00e9'), "o\xC3\xA9"},
        {fmt(L"%S!", name), "Jo\xC3\xA3o!"},
        {fmt(L"%ls!", &name), "Jo\xC3\xA3o!"},
        {fmt(L"%S", nullName), "(null)"},
        {fmt(L"%s", static_cast<const char*>(nullptr)), "(null)"},
        {fmt(L"%s|%S|%ls", L"wide", u"utf16", "narrow"), "wide|utf16|narrow"},
        {fmt(L"%.3s|%6s|%-6s|", "abcdef", "ab", "ab"), "abc|    ab|ab    |"},
        {fmt(L"req: %S", 17), "req: 17"},
        {fmt(L"%d", "text"), "text"},
        {fmt(L"%d %d", 1), "1 "},
        {fmt(L"%d", 1, 2, 3), "1"},
        {fmt(L"%%d"), "%d"},
        {fmt(L"ends with %"), "ends with "},
        {fmt("utf-8 format \xC3\xA9 %d", 1), "utf-8 format \xC3\xA9 1"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(StringTest, FormatCutsToTheMaximumLength)
{
    // The full text "abc 12345" has 9 characters, so a maximum of 5 leaves "abc 1". Cutting is not
    // an error, and a maximum of 0 gives an empty string.
    const struct {
        int max;
        const char* expected;
    } cases[] = {{0, ""}, {1, "a"}, {5, "abc 1"}, {9, "abc 12345"}, {100, "abc 12345"}};
    for (const auto& c : cases) {
        // The old content shows that Format replaces the string, even when nothing may be written.
        String s("previous");
        EXPECT_EQ(s.Format(c.max, L"%s %d", "abc", 12345), pal::E_SUCCESS);
        EXPECT_EQ(s.ToStdString(), c.expected) << c.max;
    }
}

TEST(StringTest, CaseInsensitiveOperationsFoldUnicodeLetters)
{
    const struct {
        const wchar_t* a;
        const wchar_t* b;
        bool equal;
    } cases[] = {
        {L"Jo\u00e3o", L"JO\u00c3O", true},
        {L"\u0394\u03b5\u03bb\u03c4\u03b1", L"\u03b4\u0395\u039b\u03a4\u0391", true},
        {L"\u0416\u0443\u043a", L"\u0436\u0423\u041a", true},
        {L"abc", L"abd", false},
        {L"abc", L"ab", false},
        {L"", L"", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(String(c.a).Equals(String(c.b), false), c.equal);
        // Fails only if the case-sensitive Equals calls two strings equal while operator!= calls
        // them different, so the two ways of comparing must agree.
        EXPECT_FALSE(String(c.a).Equals(String(c.b), true) && String(c.a) != String(c.b));
    }
    String lower;
    ASSERT_EQ(String(L"\u00c9COLE Ma\u00celle").ToLowerCase(lower), pal::E_SUCCESS);
    EXPECT_EQ(lower, String(L"\u00e9cole ma\u00eelle"));
}

TEST(StringTest, EditingAndSearchRespectBounds)
{
    String s("a/b/c.jpg");
    int index = -1;
    EXPECT_EQ(s.IndexOf(L'/', 0, index), pal::E_SUCCESS);
    EXPECT_EQ(index, 1);
    // The search runs backwards from the last index, 8, and so meets the slash at 3 before the one
    // at 1.
    EXPECT_EQ(s.LastIndexOf(L'/', s.GetLength() - 1, index), pal::E_SUCCESS);
    EXPECT_EQ(index, 3);
    // A missing text and a start index past the end give different codes, so callers can tell them
    // apart.
    EXPECT_EQ(s.IndexOf(String("x"), 0, index), pal::E_OBJ_NOT_FOUND);
    EXPECT_EQ(s.IndexOf(String("a"), 99, index), pal::E_OUT_OF_RANGE);

    const String before = s;
    String sub("keep");
    // The string has 9 units, indexes 0 to 8. Removing 2 units at 8 would run past the end, 10 is
    // beyond the last insert position, and 9 is no character to set.
    EXPECT_EQ(s.SubString(4, 99, sub), pal::E_OUT_OF_RANGE);
    EXPECT_EQ(sub, String("keep"));
    EXPECT_EQ(s.Remove(8, 2), pal::E_OUT_OF_RANGE);
    EXPECT_EQ(s.Insert(String("x"), 10), pal::E_OUT_OF_RANGE);
    EXPECT_EQ(s.SetCharAt(L'x', 9), pal::E_OUT_OF_RANGE);
    EXPECT_EQ(s, before);

    String r("registered_number : +5511registered_number : +99");
    ASSERT_EQ(r.Replace(String("registered_number : +"), String("")), pal::E_SUCCESS);
    EXPECT_EQ(r, String("551199"));
    String aa("aaa");
    // Matches are taken from the left and do not overlap: the first two letters become "b" and the
    // third stays, giving "ba".
    ASSERT_EQ(aa.Replace(String("aa"), String("b")), pal::E_SUCCESS);
    EXPECT_EQ(aa, String("ba"));
    String t(" \t\r\n x y \n");
    t.Trim();
    EXPECT_EQ(t, String("x y"));
    EXPECT_TRUE(String("+5511").StartsWith(String("+55"), 0));
    EXPECT_TRUE(String("photo_Crop.jpg").EndsWith(String(".jpg")));
}
