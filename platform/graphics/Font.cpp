/*
 * Holds a validated style and size and measures text with them; until Construct succeeds,
 * measuring gives an error or a height of 0.
 */
#include "pal/graphics/Font.h"

#include "Report_p.h"
#include "TextMetrics_p.h"

namespace pal::graphics {

result Font::Construct(int style, int size)
{
    if (style != FONT_STYLE_MIN && style != FONT_STYLE_PLAIN && style != FONT_STYLE_BOLD) {
        return internal::Report(E_INVALID_ARG);
    }
    if (size < 1 || size > MAX_SIZE) return internal::Report(E_INVALID_ARG);
    // The MIN value is accepted as another way to ask for plain, so later code has only plain and
    // bold to tell apart.
    m_style = style == FONT_STYLE_MIN ? FONT_STYLE_PLAIN : style;
    m_size = size;
    return internal::Report(E_SUCCESS);
}

// Measures the first length units of the text. An empty range gives width 0 but still a full line
// height.
result Font::GetTextExtent(const pal::base::String& text, int length, Dimension& extent) const
{
    if (!IsConstructed()) return internal::Report(E_INVALID_STATE);
    if (length < 0 || length > text.GetLength()) return internal::Report(E_OUT_OF_RANGE);
    const std::u16string& units = text.ToU16();
    const auto end = static_cast<std::size_t>(length);
    int width = 0;
    for (std::size_t i = 0; i < end;) {
        std::size_t used = 1;
        // Passing end as the limit keeps decoding inside the requested range even when more text
        // follows.
        width += internal::GetCharAdvance(m_style, m_size, internal::DecodeAt(units, i, end, used));
        i += used;
    }
    extent.SetSize(width, internal::GetLineHeight(m_style, m_size));
    return internal::Report(E_SUCCESS);
}

int Font::GetMaxHeight() const
{
    if (!IsConstructed()) return 0;
    return internal::GetLineHeight(m_style, m_size);
}

}  // namespace pal::graphics
