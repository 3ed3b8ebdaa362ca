/*
 * Measures characters and lines for the layouter, either from the real font or by fixed
 * percentages of the font size. The profile is one atomic value shared by all callers, and the
 * real font is used only when the profile asks for it and the font engine has its files. Changing
 * the profile affects later measures only, so a layout should be measured and drawn under the same
 * one.
 */
#include "pal/graphics/internal/TextMetrics.h"

#include <atomic>

#include "FontEngine_p.h"
#include "TextMetrics_p.h"

namespace pal::graphics::internal {

namespace {

std::atomic<TextMetricsProfile> g_profile{TextMetricsProfile::Fixed};

// ceil(size * percent / 100) in integers: 20 * 0.55 must give 11, not 12.
int CeilPercent(int size, int percent) { return (size * percent + 99) / 100; }

// None takes no width, Wide takes the full font size, and Blank and Narrow take a percentage of
// it.
enum class CharClass { None, Blank, Narrow, Wide };

bool In(char32_t c, char32_t first, char32_t last) { return c >= first && c <= last; }

CharClass Classify(char32_t c)
{
    if (c == U'\n' || c == U'\r' || c < 0x20 || In(c, 0x7F, 0x9F)) return CharClass::None;
    if (In(c, 0x0300, 0x036F) || In(c, 0x200B, 0x200F) || c == 0xFEFF || In(c, 0xFE00, 0xFE0F)) return CharClass::None;
    if (c == U' ' || c == U'\t' || c == 0x00A0) return CharClass::Blank;
    // Ideographs, kana, hangul, full-width forms.
    if (In(c, 0x1100, 0x115F) || In(c, 0x2E80, 0x303E) || In(c, 0x3041, 0x33FF) || In(c, 0x3400, 0x4DBF) ||
        In(c, 0x4E00, 0x9FFF) || In(c, 0xA960, 0xA97F) || In(c, 0xAC00, 0xD7AF) || In(c, 0xF900, 0xFAFF) ||
        In(c, 0xFE30, 0xFE4F) || In(c, 0xFF00, 0xFF60) || In(c, 0xFFE0, 0xFFE6) || In(c, 0x20000, 0x3FFFD)) {
        return CharClass::Wide;
    }
    // Symbols: arrows, mathematical and technical signs, boxes, shapes, dingbats, emoji.
    if (In(c, 0x2190, 0x23FF) || In(c, 0x2460, 0x27BF) || In(c, 0x2900, 0x2BFF) || In(c, 0x1F000, 0x1FAFF)) {
        return CharClass::Wide;
    }
    return CharClass::Narrow;
}

bool IsBold(int style) { return style == 2; }

bool UseRealFont() { return g_profile.load() == TextMetricsProfile::RealFont && FontEngine::GetInstance().IsAvailable(); }

}  // namespace

void SetTextMetricsProfile(TextMetricsProfile profile) { g_profile.store(profile); }

TextMetricsProfile GetTextMetricsProfile() { return g_profile.load(); }

int GetCharAdvance(int style, int size, char32_t codePoint)
{
    const CharClass cls = Classify(codePoint);
    // Answered before the profile is looked at, so combining marks and zero-width characters
    // measure 0 either way.
    if (cls == CharClass::None) return 0;
    if (UseRealFont()) return FontEngine::GetInstance().GetAdvance(IsBold(style), size, codePoint == U'\t' ? U' ' : codePoint);
    // At size 20 a blank is 6 wide, a wide character 20 and a narrow one 11.
    switch (cls) {
    case CharClass::Blank: return CeilPercent(size, 30);
    case CharClass::Wide: return size;
    default: return CeilPercent(size, 55);
    }
}

int GetLineHeight(int style, int size)
{
    if (UseRealFont()) return FontEngine::GetInstance().GetLineHeight(IsBold(style), size);
    return CeilPercent(size, 125);
}

int GetBaseline(int style, int size)
{
    FontEngine& engine = FontEngine::GetInstance();
    const int lineHeight = GetLineHeight(style, size);
    if (!engine.IsAvailable()) return lineHeight * 4 / 5;
    const int ascent = engine.GetAscent(IsBold(style), size);
    const int descent = engine.GetDescent(IsBold(style), size);
    // Centres ascent plus descent in the line height: 25 with 19 and 5 gives a baseline of 19.
    // Without the font it is four fifths of the height, here 20.
    return (lineHeight - ascent - descent) / 2 + ascent;
}

// Needs index below end and end within the text. At least one unit is reported, so a caller
// stepping by units moves on.
char32_t DecodeAt(const std::u16string& text, std::size_t index, std::size_t end, std::size_t& units)
{
    const char16_t c = text[index];
    units = 1;
    if (c >= 0xD800 && c <= 0xDBFF && index + 1 < end) {
        const char16_t low = text[index + 1];
        if (low >= 0xDC00 && low <= 0xDFFF) {
            units = 2;
            // Each half carries ten bits: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 =
            // 0x1F600.
            return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00);
        }
    }
    if (c >= 0xD800 && c <= 0xDFFF) return 0xFFFD;
    return c;
}

}  // namespace pal::graphics::internal
