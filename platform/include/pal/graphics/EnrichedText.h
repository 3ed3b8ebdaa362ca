#pragma once
// Text of several elements laid out in a box by one line breaker, which also measures: what
// GetTextExtent reports is what Canvas::DrawText draws. The text holds pointers to its elements (it
// owns them only when RemoveAllTextElements(true) deletes them); an element edited after Add is seen
// by the next measure or draw. Drawing takes a copy of the laid-out lines, so callers may reuse or
// clear their elements right after drawing.
#include <vector>

#include "pal/base/Object.h"
#include "pal/base/Result.h"
#include "pal/graphics/Dimension.h"
#include "pal/graphics/GraphicsTypes.h"
#include "pal/graphics/TextElement.h"
#include "pal/graphics/internal/TextLayout.h"

namespace pal::graphics {

class EnrichedText : public pal::base::Object {
public:
    EnrichedText() = default;
    ~EnrichedText() override = default;
    EnrichedText(const EnrichedText&) = delete;
    EnrichedText& operator=(const EnrichedText&) = delete;

    // The box the text is laid out in; both sides at least 1. Constructing again resets everything.
    result Construct(const Dimension& size);
    result SetSize(const Dimension& size);
    Dimension GetSize() const { return m_size; }
    int GetWidth() const { return m_size.width; }
    int GetHeight() const { return m_size.height; }

    result SetHorizontalAlignment(TextHorizontalAlignment alignment);
    TextHorizontalAlignment GetHorizontalAlignment() const { return m_horizontal; }
    result SetVerticalAlignment(TextVerticalAlignment alignment);
    TextVerticalAlignment GetVerticalAlignment() const { return m_vertical; }
    result SetTextWrapStyle(TextWrapStyle style);
    TextWrapStyle GetTextWrapStyle() const { return m_wrap; }
    // With abbreviation on, a line cut by the box's width (no wrapping) or the last line that fits
    // the box's height ends in "...".
    result SetTextAbbreviationEnabled(bool enable);
    bool IsTextAbbreviationEnabled() const { return m_abbreviate; }

    // Adding the same element twice is E_ALREADY_EXIST; removing one not added is E_OBJ_NOT_FOUND.
    result Add(TextElement& element);
    result Remove(TextElement& element);
    result RemoveAllTextElements(bool deallocate);
    int GetTextElementCount() const { return static_cast<int>(m_elements.size()); }
    TextElement* GetTextElementAt(int index) const;  // null outside
    int GetTextLength() const;

    // Measures of the laid-out text: width of the widest line, sum of the line heights.
    result GetTextExtent(Dimension& extent) const;
    int GetTotalLineCount() const;
    int GetTotalLineHeight() const;
    // Lines that fit in the box's height (at least one when there is any text).
    int GetDisplayLineCount() const;

    // The laid-out content in box coordinates, as drawn.
    internal::TextLayout GetLayout() const;

private:
    Dimension m_size;
    TextHorizontalAlignment m_horizontal = TEXT_ALIGNMENT_LEFT;
    TextVerticalAlignment m_vertical = TEXT_ALIGNMENT_TOP;
    TextWrapStyle m_wrap = TEXT_WRAP_NONE;
    bool m_abbreviate = false;
    bool m_constructed = false;
    std::vector<TextElement*> m_elements;
};

}  // namespace pal::graphics
