/*
 * Checks how text elements are broken into lines, cut, aligned and measured inside a box, using
 * fixed font metrics so that each expected number can be worked out by hand. The fixture holds one
 * element with a font of size 20, and Build constructs the text, sets its wrapping and
 * abbreviation and adds that element. Tests then read the result through GetLayout, the line
 * counts or GetTextExtent. The text refers to its elements and does not copy them, so an element
 * must stay alive while it is added.
 */
#include <gtest/gtest.h>

#include "pal/graphics/EnrichedText.h"
#include "pal/graphics/TextElement.h"

using namespace pal::graphics;
using namespace pal::results;
using pal::base::String;

// With the fixed metrics at size 20 a letter is 11 wide, a blank 6 and a line 25 high.
namespace {

// One row of the line-breaking table: the settings and text going in, then the results expected.
// The three results are separate because a line can be counted without being visible, or be
// visible without fitting whole.
struct Layout {
    TextWrapStyle wrap;
    bool abbreviate;
    Dimension box;
    const char* text;
    const char* visible;  // lines joined by "\n"
    int lines;
    // Lines that fit in the box with their full height. In a box 40 high the second line spans 25
    // to 50, so it is visible but not counted here.
    int displayLines;
};

class EnrichedTextTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The text itself is left to Build, since each test needs its own box.
        ASSERT_EQ(m_font.Construct(FONT_STYLE_PLAIN, 20), E_SUCCESS);
        ASSERT_EQ(m_element.Construct(String("")), E_SUCCESS);
        ASSERT_EQ(m_element.SetFont(m_font), E_SUCCESS);
    }

    void Build(const Dimension& box, const char* text, TextWrapStyle wrap, bool abbreviate)
    {
        // The text must be constructed before anything else, as Add on an unconstructed one gives
        // E_INVALID_STATE. It must not hold m_element already either, or the Add below gives
        // E_ALREADY_EXIST.
        ASSERT_EQ(m_text.Construct(box), E_SUCCESS);
        ASSERT_EQ(m_text.SetTextWrapStyle(wrap), E_SUCCESS);
        ASSERT_EQ(m_text.SetTextAbbreviationEnabled(abbreviate), E_SUCCESS);
        ASSERT_EQ(m_element.SetText(String(text)), E_SUCCESS);
        ASSERT_EQ(m_text.Add(m_element), E_SUCCESS);
    }

    // Members are destroyed in reverse order, so m_text goes before the element it refers to.
    Font m_font;
    TextElement m_element;
    EnrichedText m_text;
};

}  // namespace

TEST_F(EnrichedTextTest, BreaksLinesByWrapStyleAndAbbreviates)
{
    // At 60 wide, "aaa bbb" needs 33 + 6 + 33 = 72 and breaks at the blank. Five letters take 55
    // and six 66, so "abcdefghij" splits after "abcde". By character, "aaa b" takes 50, and one
    // more letter would make 61. The dots are as wide as letters, so "ab..." takes 55 while
    // "abc..." would take 66.
    const Layout cases[] = {
        // Word wrap breaks at the last blank; the blank itself is dropped.
        {TEXT_WRAP_WORD_WRAP, false, Dimension(60, 200), "aaa bbb ccc", "aaa\nbbb\nccc", 3, 3},
        // A word longer than the line breaks by character.
        {TEXT_WRAP_WORD_WRAP, false, Dimension(60, 200), "abcdefghij", "abcde\nfghij", 2, 2},
        {TEXT_WRAP_CHARACTER_WRAP, false, Dimension(60, 200), "aaa bbb ccc", "aaa b\nbb cc\nc", 3, 3},
        // Hard breaks always count, a trailing one too.
        {TEXT_WRAP_WORD_WRAP, false, Dimension(200, 200), "ab\ncd\n", "ab\ncd", 3, 3},
        {TEXT_WRAP_NONE, false, Dimension(60, 200), "abcdefghij", "abcdefghij", 1, 1},
        // No wrapping, abbreviation on: cut so that the text and "..." fit.
        {TEXT_WRAP_NONE, true, Dimension(60, 200), "abcdefghij", "ab...", 1, 1},
        {TEXT_WRAP_NONE, true, Dimension(60, 200), "abcd", "abcd", 1, 1},
        // Lines below the box: the last one that fits ends in "...".
        {TEXT_WRAP_WORD_WRAP, true, Dimension(60, 50), "aaa bbb ccc", "aaa\nbb...", 3, 2},
        // Without abbreviation lines starting inside the box stay, clipped when drawn.
        {TEXT_WRAP_WORD_WRAP, false, Dimension(60, 40), "aaa bbb ccc", "aaa\nbbb", 3, 1},
        {TEXT_WRAP_WORD_WRAP, true, Dimension(60, 200), "", "", 0, 0},
    };
    for (const Layout& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.text << "' wrap " << c.wrap << " abbreviate " << c.abbreviate);
        // The element has to come out before Build adds it again. Passing false keeps it alive,
        // which matters because it is a member of the fixture and not on the heap.
        m_text.RemoveAllTextElements(false);
        Build(c.box, c.text, c.wrap, c.abbreviate);
        const auto layout = m_text.GetLayout();
        EXPECT_EQ(layout.GetVisibleText().ToStdString(), c.visible);
        EXPECT_EQ(m_text.GetTotalLineCount(), c.lines);
        EXPECT_EQ(m_text.GetDisplayLineCount(), c.displayLines);
        // The total counts lines below the box too: three lines give 75 even in the box 50 high.
        // Empty text has no line and so no height.
        EXPECT_EQ(m_text.GetTotalLineHeight(), c.lines * 25);
    }
}

TEST_F(EnrichedTextTest, ExtentIsWhatTheLineBreakerLaidOut)
{
    // "bbb cc" needs 33 + 6 + 22 = 61, one more than the box, so the text takes three lines.
    Build(Dimension(60, 200), "aaa bbb cc", TEXT_WRAP_WORD_WRAP, false);
    Dimension extent;
    ASSERT_EQ(m_text.GetTextExtent(extent), E_SUCCESS);
    // The width is that of the widest line, 33 for "aaa", and not the box's 60. The height is 3 *
    // 25.
    EXPECT_EQ(extent, Dimension(33, 75));
    ASSERT_EQ(m_element.SetText(String("aaa")), E_SUCCESS);  // edits after Add are seen
    ASSERT_EQ(m_text.GetTextExtent(extent), E_SUCCESS);
    EXPECT_EQ(extent, Dimension(33, 25));
}

TEST_F(EnrichedTextTest, AlignsLinesInTheBox)
{
    struct Case {
        TextHorizontalAlignment h;
        TextVerticalAlignment v;
        int x;
        int y;
    };
    // "ab" is 22 x 25 in a 100 x 100 box.
    const Case cases[] = {{TEXT_ALIGNMENT_LEFT, TEXT_ALIGNMENT_TOP, 0, 0},
                          {TEXT_ALIGNMENT_CENTER, TEXT_ALIGNMENT_MIDDLE, 39, 37},
                          {TEXT_ALIGNMENT_RIGHT, TEXT_ALIGNMENT_BOTTOM, 78, 75}};
    // Centred, "ab" starts at (100 - 22) / 2 = 39. In the middle it starts at (100 - 25) / 2 =
    // 37.5, rounded down to 37. Right and bottom give 100 - 22 = 78 and 100 - 25 = 75.
    Build(Dimension(100, 100), "ab", TEXT_WRAP_NONE, false);
    for (const Case& c : cases) {
        // The text is built once; a new alignment shows in the next GetLayout without adding the
        // element again.
        ASSERT_EQ(m_text.SetHorizontalAlignment(c.h), E_SUCCESS);
        ASSERT_EQ(m_text.SetVerticalAlignment(c.v), E_SUCCESS);
        const auto layout = m_text.GetLayout();
        ASSERT_EQ(layout.runs.size(), 1u);
        EXPECT_EQ(layout.runs[0].bounds, Rectangle(c.x, c.y, 22, 25)) << c.h << "/" << c.v;
    }
    EXPECT_EQ(m_text.SetHorizontalAlignment(static_cast<TextHorizontalAlignment>(4)), E_INVALID_ARG);
    EXPECT_EQ(m_text.SetTextWrapStyle(static_cast<TextWrapStyle>(0)), E_INVALID_ARG);
}

TEST_F(EnrichedTextTest, ElementsShareALineWithTheTallestFontsHeight)
{
    // The trailing blank counts, so the first run is 22 + 6 = 28 wide and the second starts there.
    Build(Dimension(300, 100), "ab ", TEXT_WRAP_WORD_WRAP, false);
    TextElement big;
    ASSERT_EQ(big.Construct(String("cd")), E_SUCCESS);
    Font bigFont;
    ASSERT_EQ(bigFont.Construct(FONT_STYLE_BOLD, 40), E_SUCCESS);  // letters 22, line 50
    ASSERT_EQ(big.SetFont(bigFont), E_SUCCESS);
    ASSERT_EQ(big.SetTextColor(Color(255, 0, 0)), E_SUCCESS);
    ASSERT_EQ(m_text.Add(big), E_SUCCESS);

    const auto layout = m_text.GetLayout();
    ASSERT_EQ(layout.runs.size(), 2u);
    // This run's own font needs only 25, but its bounds take the line's height of 50 from the
    // larger font beside it.
    EXPECT_EQ(layout.runs[0].bounds, Rectangle(0, 0, 28, 50));
    EXPECT_EQ(layout.runs[1].bounds, Rectangle(28, 0, 44, 50));
    EXPECT_EQ(layout.runs[1].color, Color(255, 0, 0));
    EXPECT_EQ(layout.runs[1].fontStyle, FONT_STYLE_BOLD);
    EXPECT_EQ(m_text.GetTextLength(), 5);
    // The larger element is local and is destroyed before m_text, so it is taken out while it
    // still exists.
    ASSERT_EQ(m_text.Remove(big), E_SUCCESS);
    EXPECT_EQ(m_text.GetTextElementCount(), 1);
}

TEST_F(EnrichedTextTest, TracksItsElements)
{
    Build(Dimension(100, 100), "x", TEXT_WRAP_NONE, false);
    // The element is recognised by identity: adding the same object twice is refused.
    EXPECT_EQ(m_text.Add(m_element), E_ALREADY_EXIST);
    TextElement other;
    EXPECT_EQ(m_text.Remove(other), E_OBJ_NOT_FOUND);
    EXPECT_EQ(m_text.GetTextElementAt(0), &m_element);
    // An index past the end gives null and not an error code.
    EXPECT_EQ(m_text.GetTextElementAt(1), nullptr);

    // On the heap, because RemoveAllTextElements(true) deletes the elements still held.
    auto* owned = new TextElement();
    ASSERT_EQ(owned->Construct(String("y")), E_SUCCESS);
    ASSERT_EQ(m_text.Add(*owned), E_SUCCESS);
    ASSERT_EQ(m_text.Remove(m_element), E_SUCCESS);  // the member must not be deleted below
    ASSERT_EQ(m_text.RemoveAllTextElements(true), E_SUCCESS);  // deletes `owned`; a leak fails under ASan
    EXPECT_EQ(m_text.GetTextElementCount(), 0);

    EnrichedText unconstructed;
    EXPECT_EQ(unconstructed.Add(m_element), E_INVALID_STATE);
    // A box with a zero side is refused.
    EXPECT_EQ(unconstructed.Construct(Dimension(0, 10)), E_INVALID_ARG);
}
