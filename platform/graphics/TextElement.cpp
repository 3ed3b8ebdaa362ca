/*
 * Holds the text, font and colour of one text element, and reports each setter's outcome as the
 * last result as well as returning it.
 */
#include "pal/graphics/TextElement.h"

#include "Report_p.h"

namespace pal::graphics {

result TextElement::Construct(const pal::base::String& text)
{
    m_text = text;
    m_constructed = true;
    return internal::Report(E_SUCCESS);
}

result TextElement::SetText(const pal::base::String& text)
{
    m_text = text;
    return internal::Report(E_SUCCESS);
}

result TextElement::SetFont(const Font& font)
{
    // An unconstructed font is refused before the assignment, so the element keeps the font it
    // had.
    if (!font.IsConstructed()) return internal::Report(E_INVALID_ARG);
    m_font = font;
    return internal::Report(E_SUCCESS);
}

result TextElement::SetTextColor(const Color& color)
{
    m_color = color;
    return internal::Report(E_SUCCESS);
}

}  // namespace pal::graphics
