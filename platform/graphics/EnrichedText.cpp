/*
 * Keeps a list of text elements with a box size and layout options, and lays them out on demand.
 * Setters only store values; extents and line counts go through GetLayout, which builds a request
 * from the current state and runs the layouter anew. Results therefore follow later changes to an
 * element, at the cost of a full layout for each query. Elements are held as raw pointers, so they
 * must stay alive while listed.
 */
#include "pal/graphics/EnrichedText.h"

#include <algorithm>

#include "Report_p.h"
#include "TextLayouter_p.h"

namespace pal::graphics {

namespace {

[[nodiscard]] bool IsValidBox(const Dimension& size) { return size.width > 0 && size.height > 0; }

// Stores an enumeration value when it is one of the values from low to high.
template <typename T>
result SetInRange(T& member, T value, T low, T high)
{
    // Relies on the enumerators being numbered in order between low and high; a rejected value
    // leaves the member as it was.
    if (value < low || value > high) return internal::Report(E_INVALID_ARG);
    member = value;
    return internal::Report(E_SUCCESS);
}

}  // namespace

result EnrichedText::Construct(const Dimension& size)
{
    if (!IsValidBox(size)) return internal::Report(E_INVALID_ARG);
    m_size = size;
    m_horizontal = TEXT_ALIGNMENT_LEFT;
    m_vertical = TEXT_ALIGNMENT_TOP;
    m_wrap = TEXT_WRAP_NONE;
    m_abbreviate = false;
    // Constructing again is allowed and resets the options. The listed elements are let go without
    // being deleted.
    m_elements.clear();
    m_constructed = true;
    return internal::Report(E_SUCCESS);
}

result EnrichedText::SetSize(const Dimension& size)
{
    if (!m_constructed) return internal::Report(E_INVALID_STATE);
    if (!IsValidBox(size)) return internal::Report(E_INVALID_ARG);
    m_size = size;
    return internal::Report(E_SUCCESS);
}

result EnrichedText::SetHorizontalAlignment(TextHorizontalAlignment alignment)
{
    return SetInRange(m_horizontal, alignment, TEXT_ALIGNMENT_LEFT, TEXT_ALIGNMENT_RIGHT);
}

result EnrichedText::SetVerticalAlignment(TextVerticalAlignment alignment)
{
    return SetInRange(m_vertical, alignment, TEXT_ALIGNMENT_TOP, TEXT_ALIGNMENT_BOTTOM);
}

result EnrichedText::SetTextWrapStyle(TextWrapStyle style)
{
    return SetInRange(m_wrap, style, TEXT_WRAP_NONE, TEXT_WRAP_WORD_WRAP);
}

result EnrichedText::SetTextAbbreviationEnabled(bool enable)
{
    m_abbreviate = enable;
    return internal::Report(E_SUCCESS);
}

result EnrichedText::Add(TextElement& element)
{
    if (!m_constructed) return internal::Report(E_INVALID_STATE);
    // Compares addresses, not contents: two elements with equal text can both be added, but the
    // same object cannot be added twice.
    if (std::find(m_elements.begin(), m_elements.end(), &element) != m_elements.end()) {
        return internal::Report(E_ALREADY_EXIST);
    }
    m_elements.push_back(&element);
    return internal::Report(E_SUCCESS);
}

result EnrichedText::Remove(TextElement& element)
{
    const auto it = std::find(m_elements.begin(), m_elements.end(), &element);
    if (it == m_elements.end()) return internal::Report(E_OBJ_NOT_FOUND);
    // Only takes the pointer out of the list; the element itself is not deleted.
    m_elements.erase(it);
    return internal::Report(E_SUCCESS);
}

// Passing true requires that each listed element was created with new and is not deleted
// elsewhere.
result EnrichedText::RemoveAllTextElements(bool deallocate)
{
    std::vector<TextElement*> elements;
    // The list is emptied before the first delete, so it holds no dangling pointers while
    // destructors run.
    elements.swap(m_elements);
    if (deallocate) {
        for (TextElement* element : elements) delete element;
    }
    return internal::Report(E_SUCCESS);
}

TextElement* EnrichedText::GetTextElementAt(int index) const
{
    if (index < 0 || index >= GetTextElementCount()) {
        // The return value is the pointer, so the result code can only go out through Report, on
        // success as well.
        internal::Report(E_OUT_OF_RANGE);
        return nullptr;
    }
    internal::Report(E_SUCCESS);
    return m_elements[static_cast<std::size_t>(index)];
}

int EnrichedText::GetTextLength() const
{
    int length = 0;
    for (const TextElement* element : m_elements) length += element->GetText().GetLength();
    return length;
}

result EnrichedText::GetTextExtent(Dimension& extent) const
{
    if (!m_constructed) return internal::Report(E_INVALID_STATE);
    extent = GetLayout().extent;
    return internal::Report(E_SUCCESS);
}

int EnrichedText::GetTotalLineCount() const { return GetLayout().lineCount; }

int EnrichedText::GetTotalLineHeight() const { return GetLayout().extent.height; }

int EnrichedText::GetDisplayLineCount() const { return GetLayout().displayLineCount; }

internal::TextLayout EnrichedText::GetLayout() const
{
    internal::TextLayoutRequest request;
    request.box = m_size;
    request.horizontal = m_horizontal;
    request.vertical = m_vertical;
    request.wrap = m_wrap;
    request.abbreviate = m_abbreviate;
    // Pieces follow the order in which elements were added, which makes that the reading order.
    for (const TextElement* element : m_elements) {
        internal::TextPiece piece;
        piece.text = element->GetText().ToU16();
        const Font& font = element->GetFont();
        // An element whose font was not constructed is still laid out, with the plain style and
        // the default size.
        piece.fontStyle = font.IsConstructed() ? font.GetStyle() : FONT_STYLE_PLAIN;
        piece.fontSize = font.IsConstructed() ? font.GetSize() : Font::DEFAULT_SIZE;
        piece.color = element->GetTextColor();
        request.pieces.push_back(std::move(piece));
    }
    return internal::TextLayouter::LayOut(request);
}

}  // namespace pal::graphics
