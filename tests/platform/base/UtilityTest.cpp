/*
 * Exercises the utility classes: form encoding of URLs, tokenizing, regular expressions, random
 * numbers and Uri. Two helpers each run a whole tokenizer or expression and return plain vectors
 * of UTF-8 strings, so those tests read as input and expected output. Where a call may fail, the
 * target is filled beforehand to show that an error leaves it unchanged. The random generator
 * keeps its state between calls, so a test that needs a known sequence has to seed it first.
 */
#include "pal/base/collection/ArrayList.h"
#include "pal/base/utility/Math.h"
#include "pal/base/utility/RegularExpression.h"
#include "pal/base/utility/StringTokenizer.h"
#include "pal/base/utility/Uri.h"
#include "pal/base/utility/UrlDecoder.h"
#include "pal/base/utility/UrlEncoder.h"

#include <gtest/gtest.h>

#include "PrintString.h"

#include <vector>

using namespace pal::base;
using namespace pal::base::utility;
using pal::base::collection::ArrayList;

namespace {

// Drains a tokenizer and, on the way, checks that its count, its end and its error at the end
// agree.
std::vector<std::string> Tokens(const char* text, const char* delimiters)
{
    // The braces matter: with round brackets this line would declare a function with two String
    // parameters.
    StringTokenizer t{String(text), String(delimiters)};
    std::vector<std::string> out;
    // Read before the loop because the count covers only the tokens still to come; after the loop
    // it is 0.
    const int announced = t.GetTokenCount();
    String token;
    while (t.HasMoreTokens()) {
        EXPECT_EQ(t.GetNextToken(token), pal::E_SUCCESS);
        out.push_back(token.ToStdString());
    }
    EXPECT_EQ(announced, static_cast<int>(out.size())) << text;
    EXPECT_EQ(t.GetTokenCount(), 0);
    String last("unchanged");
    EXPECT_EQ(t.GetNextToken(last), pal::E_OUT_OF_RANGE);
    EXPECT_EQ(last, String("unchanged"));
    return out;
}

// Matches and returns the groups, or {"<no match>"}.
std::vector<std::string> Groups(const char* pattern, const char* text, bool fullMatch, unsigned long options = 0)
{
    RegularExpression re;
    EXPECT_EQ(re.Construct(String(pattern), options), pal::E_SUCCESS) << pattern;
    ArrayList list;
    if (!re.Match(String(text), fullMatch, &list)) return {"<no match>"};
    std::vector<std::string> out;
    // Entry 0 is the whole match and the capture groups follow in order. The list hands out a base
    // type, hence the cast to String.
    for (int i = 0; i < list.GetCount(); ++i) out.push_back(dynamic_cast<String*>(list.GetAt(i))->ToStdString());
    // The texts have been copied into out by now, so the list can give up its entries.
    list.RemoveAll(true);
    return out;
}

}  // namespace

TEST(UrlEncoderTest, FormEncodesUtf8Bytes)
{
    // A space becomes "+", so a real plus sign has to become %2B or decoding could not tell them
    // apart. The tilde is escaped while "*", "-", "_" and "." are not. Other characters are
    // escaped byte by byte: the euro sign is E2 82 AC in UTF-8 and becomes %E2%82%AC.
    const struct {
        String text;
        const char* encoded;
    } cases[] = {
        {String("abcXYZ019-_.*"), "abcXYZ019-_.*"},
        {String("a b"), "a+b"},
        {String("https://x.example/p?q=1&r=2"), "https%3A%2F%2Fx.example%2Fp%3Fq%3D1%26r%3D2"},
        {String("100%+~"), "100%25%2B%7E"},
        {String(L"Jo\u00e3o \u20AC"), "Jo%C3%A3o+%E2%82%AC"},
        {String(L"\U0001F600"), "%F0%9F%98%80"},
        {String(""), ""},
    };
    for (const auto& c : cases) {
        String out;
        ASSERT_EQ(UrlEncoder::Encode(c.text, String("UTF-8"), out), pal::E_SUCCESS);
        EXPECT_EQ(out, String(c.encoded));
        String back;
        ASSERT_EQ(UrlDecoder::Decode(out, String("UTF-8"), back), pal::E_SUCCESS);
        EXPECT_EQ(back, c.text);
    }
    String untouched("keep");
    EXPECT_EQ(UrlEncoder::Encode(String("a b"), String("ISO-8859-1"), untouched), pal::E_UNSUPPORTED);
    EXPECT_EQ(untouched, String("keep"));
}

TEST(UrlEncoderTest, DecoderRefusesBrokenEscapes)
{
    // Each escape needs two hex digits. In "%%41" the first percent sign is followed by another
    // one, so the text is refused and not read as "%A".
    const char* bad[] = {"%", "%4", "a%G1", "%%41"};
    for (const char* text : bad) {
        String out("keep");
        EXPECT_EQ(UrlDecoder::Decode(String(text), String("UTF-8"), out), pal::E_INVALID_ARG) << text;
        EXPECT_EQ(out, String("keep"));
    }
    String out;
    // Lower-case hex digits and a lower-case encoding name are accepted. %FF is a proper escape
    // but no valid UTF-8, so it decodes to U+FFFD without an error.
    ASSERT_EQ(UrlDecoder::Decode(String("%c3%a9+x%FF"), String("utf-8"), out), pal::E_SUCCESS);
    EXPECT_EQ(out, String(L"\u00e9 x\uFFFD"));
}

TEST(StringTokenizerTest, EveryDelimiterSeparatesAndEmptyTokensAreSkipped)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(Tokens("a#b#c", "#"), (V{"a", "b", "c"}));
    EXPECT_EQ(Tokens("#a##b#", "#"), (V{"a", "b"}));
    // The delimiter text is a set of characters, not one separator. After k2 come three delimiters
    // in a row, which give no empty tokens, so v3 directly follows k2 and the empty value is lost.
    EXPECT_EQ(Tokens("k1=v1&k2=&=v3", "&="), (V{"k1", "v1", "k2", "v3"}));
    EXPECT_EQ(Tokens("", "#"), V{});
    EXPECT_EQ(Tokens("###", "#"), V{});
    EXPECT_EQ(Tokens("no delimiter", "#"), (V{"no delimiter"}));
    EXPECT_EQ(Tokens("a b\tc\nd", " \t\n"), (V{"a", "b", "c", "d"}));
    EXPECT_EQ(Tokens("\xC3\xA9#\xC3\xBC", "#"), (V{"\xC3\xA9", "\xC3\xBC"}));
}

TEST(RegularExpressionTest, SearchesAndReturnsGroupsInOrder)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(Groups("\"message_token\":(\\d+)", "{\"a\":1,\"message_token\":4711,\"b\":2}", false),
              (V{"\"message_token\":4711", "4711"}));
    EXPECT_EQ(Groups("(\\d\\d\\d\\d)", "Your code is 0042, thanks", false), (V{"0042", "0042"}));
    // A full match must cover the whole text, so the digits that the search above finds are not
    // enough.
    EXPECT_EQ(Groups("(\\d\\d\\d\\d)", "Your code is 0042, thanks", true), (V{"<no match>"}));
    EXPECT_EQ(Groups("(\\d+)-(\\d+)", "12-34", true), (V{"12-34", "12", "34"}));
    // The first alternative matches "a" and leaves "b" over. The matcher has to go back and try
    // "ab"; checking the length of the first match found would wrongly fail.
    EXPECT_EQ(Groups("a|ab", "ab", true), (V{"ab"}));
    // A group that took no part gives an empty string and keeps its place, even as the last one in
    // the next row, so callers can index groups by their number in the pattern.
    EXPECT_EQ(Groups("(x)?(y)", "y", false), (V{"y", "", "y"}));
    EXPECT_EQ(Groups("(y)(x)?", "y", false), (V{"y", "y", ""}));
    // Only ASCII digits are digits: Arabic-Indic digits are not.
    EXPECT_EQ(Groups("\\d+", "\xD9\xA1\xD9\xA2", false), (V{"<no match>"}));
    EXPECT_EQ(Groups("hello", "HeLLo", false, REGEX_CASELESS), (V{"HeLLo"}));
    // The plus sign must repeat the whole two-byte character and not just its last byte, so
    // matching has to work on characters.
    EXPECT_EQ(Groups("(\xC3\xA9+)", "caf\xC3\xA9\xC3\xA9!", false), (V{"\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9"}));
}

TEST(RegularExpressionTest, BadPatternsAndMissingConstructAreErrors)
{
    RegularExpression re;
    pal::ClearLastResult();
    // Match returns only a bool, so the last result is what separates "not constructed" from "no
    // match". It is cleared first to rule out an older code.
    EXPECT_FALSE(re.Match(String("abc"), false));
    EXPECT_EQ(pal::GetLastResult(), pal::E_INVALID_STATE);
    EXPECT_EQ(re.Construct(String("(unclosed")), pal::E_INVALID_ARG);
    ASSERT_EQ(re.Construct(String("b")), pal::E_SUCCESS);
    // A failed Construct must not disturb a working expression: the pattern "b" still matches
    // afterwards.
    EXPECT_EQ(re.Construct(String("[")), pal::E_INVALID_ARG);
    EXPECT_TRUE(re.Match(String("abc"), false));
    EXPECT_EQ(re.GetPattern(), String("b"));
}

TEST(MathTest, TheSameSeedGivesTheSameSequence)
{
    // Seeding inside the lambda makes each call start a sequence anew, whatever was drawn before.
    auto draw = [](unsigned int seed) {
        Math::Srand(seed);
        std::vector<int> v;
        for (int i = 0; i < 50; ++i) v.push_back(Math::Rand());
        return v;
    };
    const std::vector<int> a = draw(1323000000u);
    EXPECT_EQ(draw(1323000000u), a);
    EXPECT_NE(draw(1323000001u), a);
    // The edge seeds catch a generator that gets stuck, for instance on a zero state, and values
    // that turn negative when a large seed is converted to int.
    for (unsigned int seed : {0u, 1u, 2147483647u, 4294967295u}) {
        for (int v : draw(seed)) {
            EXPECT_GE(v, 0);
            EXPECT_LE(v, Math::RAND_VALUE_MAX);
        }
        const std::vector<int> s = draw(seed);
        EXPECT_NE(s[0], s[1]) << seed;
    }
    // Small residues, as callers take them, are all reached.
    Math::Srand(7);
    // With 900 draws over 9 residues about 100 fall on each, so an empty one points to poor low
    // bits. The fixed seed makes the outcome repeatable.
    std::vector<int> seen(9, 0);
    for (int i = 0; i < 900; ++i) ++seen[static_cast<std::size_t>(Math::Rand() % 9)];
    for (int count : seen) EXPECT_GT(count, 0);
}

TEST(UriTest, SplitsIntoPartsAndRebuildsTheSameText)
{
    struct Case {
        const char* text;
        const char* scheme;
        const char* userInfo;
        const char* host;
        int port;
        const char* path;
        const char* query;
        const char* fragment;
    };
    // A port of -1 means that none was given, and other absent parts are empty. The IPv6 host
    // keeps its brackets and %20 stays undecoded. A mailto address has no "//", so the text with
    // its "@" is all path. In the last row the "?" comes after the "#" and therefore belongs to
    // the fragment.
    const Case cases[] = {
        {"http://example.com", "http", "", "example.com", -1, "", "", ""},
        {"https://u:p@api.example.com:8443/v1/x?a=1&b=%20#top", "https", "u:p", "api.example.com", 8443, "/v1/x",
         "a=1&b=%20", "top"},
        {"http://[::1]:8080/p", "http", "", "[::1]", 8080, "/p", "", ""},
        {"file:///Res/images/a.png", "file", "", "", -1, "/Res/images/a.png", "", ""},
        {"mailto:someone@example.com", "mailto", "", "", -1, "someone@example.com", "", ""},
        {"/relative/path?x", "", "", "", -1, "/relative/path", "x", ""},
        {"http://h/a#f?notquery", "http", "", "h", -1, "/a", "", "f?notquery"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Uri u;
        ASSERT_EQ(u.SetUri(String(c.text)), pal::E_SUCCESS);
        EXPECT_EQ(u.GetScheme(), String(c.scheme));
        EXPECT_EQ(u.GetUserInfo(), String(c.userInfo));
        EXPECT_EQ(u.GetHost(), String(c.host));
        EXPECT_EQ(u.GetPort(), c.port);
        EXPECT_EQ(u.GetPath(), String(c.path));
        EXPECT_EQ(u.GetQuery(), String(c.query));
        EXPECT_EQ(u.GetFragment(), String(c.fragment));
        // The text must come back character for character, so nothing may be normalized on the way
        // in.
        EXPECT_EQ(u.ToString(), String(c.text));
        EXPECT_EQ(u.IsAbsolute(), c.scheme[0] != '\0');
    }
}

TEST(UriTest, RefusesMalformedTextAndKeepsTheOldValue)
{
    // 99999 is above 65535, the highest port, and a scheme must not begin with a digit. Spaces and
    // a trailing newline are refused, not trimmed.
    const char* bad[] = {"http://exa mple.com/", "http://h:99999/", "http://h:8x/", "1http://h/", "http://[::1/",
                         "ht tp://h", "http://h/\n"};
    for (const char* text : bad) {
        Uri u;
        // Gives the object a valid value first, so the last check can show that a refused text did
        // not replace or half overwrite it.
        ASSERT_EQ(u.SetUri(String("http://kept/")), pal::E_SUCCESS);
        EXPECT_EQ(u.SetUri(String(text)), pal::E_INVALID_ARG) << text;
        EXPECT_EQ(u.ToString(), String("http://kept/"));
    }
}
