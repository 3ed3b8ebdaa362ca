#include "pal/base/String.h"

#include <gtest/gtest.h>

#include "PrintString.h"

using pal::base::String;

TEST(StringTest, BuildsFromUtf8AndWideText)
{
    EXPECT_EQ(String("caf\xC3\xA9").GetLength(), 4);
    EXPECT_EQ(String(L"caf\u00e9"), String("caf\xC3\xA9"));
    EXPECT_EQ(String(L"\U0001F600").GetLength(), 2);
    EXPECT_EQ(String(L"\U0001F600").ToStdString(), "\xF0\x9F\x98\x80");
}

TEST(StringTest, FormatRendersEachArgumentByItsType)
{
    struct Case {
        const char* expected;
        String actual;
    };
    auto fmt = [](auto... args) {
        String s;
        s.Format(10000, args...);
        return s;
    };
    const String name(L"Ana");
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
