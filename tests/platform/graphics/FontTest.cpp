/*
 * Checks text measuring under two sets of metrics: fixed ones, where each width and height follows
 * from the font size by a simple rule, and real ones taken from glyphs. Width builds a fresh font
 * for each measurement and returns only the width. The real metrics are switched on for one test
 * alone and must be switched off again, because the other tests expect the fixed numbers.
 */
#include <gtest/gtest.h>

#include "pal/graphics/Font.h"
#include "pal/graphics/internal/TextMetrics.h"

using namespace pal::graphics;
using namespace pal::results;
using pal::base::String;

namespace {

int Width(int size, const String& text, int style = FONT_STYLE_PLAIN)
{
    Font font;
    // Width returns a value, so it can only use EXPECT; a failure is reported and the measurement
    // goes on.
    EXPECT_EQ(font.Construct(style, size), E_SUCCESS);
    Dimension d;
    EXPECT_EQ(font.GetTextExtent(text, text.GetLength(), d), E_SUCCESS);
    return d.width;
}

}  // namespace

TEST(Font, FixedMetricsGiveTheDocumentedAdvances)
{
    // At size 23 a letter is 12.65 rounded up to 13 and a blank 6.9 rounded up to 7. Characters
    // count, not UTF-8 bytes: the four-byte symbol is one advance of 20, and two accented letters
    // around a "t" make 3 * 11 = 33. A line break adds no width.
    struct Case {
        int size;
        const char* text;
        int width;
    };
    // Letters, digits and punctuation ceil(size * 0.55); blank ceil(size * 0.3); ideographs and
    // symbols size. 20 * 0.55 is exactly 11: a floating-point ceil would give 12.
    const Case cases[] = {
        {20, "a", 11},     {20, "W", 11},   {20, "7", 11},       {20, ",", 11},   {20, " ", 6},
        {23, "a", 13},     {23, " ", 7},    {23, "Hi there", 7 * 13 + 7},       {18, "\xE4\xB8\xAD", 18},
        {20, "\xF0\x9F\x98\x80", 20},       {20, "\xC3\xA9t\xC3\xA9", 33},       {16, "", 0},
        {20, "a\nb", 22},  {36, "No", 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " '" << c.text << "'");
        EXPECT_EQ(Width(c.size, String(c.text)), c.width);
        // Under the fixed metrics bold is no wider than plain.
        EXPECT_EQ(Width(c.size, String(c.text), FONT_STYLE_BOLD), c.width);
    }
}

TEST(Font, LineHeightIsACeilingOfOneAndAQuarterTheSize)
{
    // Size 23 gives 28.75, rounded up to 29, and size 1 gives 1.25, rounded up to 2.
    for (const auto& [size, height] : {std::pair{20, 25}, std::pair{23, 29}, std::pair{16, 20}, std::pair{1, 2}}) {
        Font font;
        ASSERT_EQ(font.Construct(FONT_STYLE_PLAIN, size), E_SUCCESS);
        EXPECT_EQ(font.GetMaxHeight(), height) << size;
        Dimension d;
        ASSERT_EQ(font.GetTextExtent(String("x"), 1, d), E_SUCCESS);
        EXPECT_EQ(d.height, height);
    }
}

TEST(Font, MeasuresOnlyTheGivenLengthAndRefusesBadArguments)
{
    Font font;
    ASSERT_EQ(font.Construct(FONT_STYLE_MIN, 20), E_SUCCESS);  // 0 is plain
    EXPECT_EQ(font.GetStyle(), FONT_STYLE_PLAIN);
    Dimension d;
    ASSERT_EQ(font.GetTextExtent(String("abcd"), 2, d), E_SUCCESS);
    EXPECT_EQ(d.width, 22);
    // A length beyond the text's four characters is an error; it is not cut down to four.
    EXPECT_EQ(font.GetTextExtent(String("abcd"), 5, d), E_OUT_OF_RANGE);
    EXPECT_EQ(font.GetTextExtent(String("abcd"), -1, d), E_OUT_OF_RANGE);

    Font bad;
    EXPECT_EQ(bad.Construct(3, 20), E_INVALID_ARG);
    EXPECT_EQ(bad.Construct(FONT_STYLE_PLAIN, 0), E_INVALID_ARG);
    // Both failed Construct calls leave the font unconstructed, so measuring with it is refused.
    EXPECT_EQ(bad.GetTextExtent(String("a"), 1, d), E_INVALID_STATE);
}

TEST(Font, RealFontMetricsFollowTheGlyphs)
{
    // The measurements are taken first and checked after the switch back. Nothing between the two
    // switches can leave the test early, so a failed check cannot carry real metrics into later
    // tests.
    pal::test::UseRealFontMetrics(true);
    const int narrow = Width(30, String("iiii"));
    const int wide = Width(30, String("mmmm"));
    const int bold = Width(30, String("mmmm"), FONT_STYLE_BOLD);
    pal::test::UseRealFontMetrics(false);
    EXPECT_GT(narrow, 0);
    EXPECT_LT(narrow, wide);
    EXPECT_GT(bold, wide);
    // Under the fixed rule both are four letters of 17, so equal widths show that the switch took
    // effect.
    EXPECT_EQ(Width(30, String("iiii")), Width(30, String("mmmm")));  // back to fixed
}
