/*
 * Stores the pieces of one list row (text, bitmaps and pre-drawn rich text) as Element records in
 * m_elements. The AddElement overloads check their input, fill a record and append it, so the
 * vector keeps the order of adding. Alignment setters and RemoveElement search from the front by
 * id, while GetElementIdAt searches from the back by position. Ids are not checked for duplicates.
 */
#include "pal/ui/controls/CustomItem.h"

#include <algorithm>

#include "pal/graphics/Canvas.h"
#include "pal/graphics/EnrichedText.h"
#include "BitmapCopy_p.h"

namespace pal::ui::controls {

using pal::graphics::Color;
using pal::graphics::Rectangle;

CustomItem::CustomItem() = default;
CustomItem::~CustomItem() = default;

result CustomItem::Construct(const pal::graphics::Dimension& itemSize, ListAnnexStyle style)
{
    return ConstructBase(itemSize, style);
}

result CustomItem::AddElement(const Rectangle& rect, int elementId, const pal::base::String& text, bool textSliding)
{
    // Short form: size 28 and opaque black for the normal, pressed and highlighted states.
    return AddElement(rect, elementId, text, 28, Color(0, 0, 0, 255), Color(0, 0, 0, 255), Color(0, 0, 0, 255),
                      textSliding);
}

result CustomItem::AddElement(const Rectangle& rect, int elementId, const pal::base::String& text, int textSize,
                              const Color& normalTextColor, const Color& pressedTextColor,
                              const Color& highlightedTextColor, bool textSliding)
{
    if (textSize <= 0) {
        return E_INVALID_ARG;
    }
    Element element;
    element.kind = Element::TEXT;
    element.id = elementId;
    element.rect = rect;
    element.text = text;
    element.textSize = textSize;
    // Slots 0, 1 and 2 hold the normal, pressed and highlighted colours, in that order.
    element.colors[0] = normalTextColor;
    element.colors[1] = pressedTextColor;
    element.colors[2] = highlightedTextColor;
    element.sliding = textSliding;
    m_elements.push_back(element);
    return E_SUCCESS;
}

result CustomItem::AddElement(const Rectangle& rect, int elementId, const pal::graphics::Bitmap& normalBitmap,
                              const pal::graphics::Bitmap*, const pal::graphics::Bitmap*)
{
    Element element;
    element.kind = Element::BITMAP;
    element.id = elementId;
    element.rect = rect;
    element.bitmap = detail::CopyBitmap(normalBitmap);
    // A null copy is refused before push_back, so a failed call leaves the row unchanged.
    if (!element.bitmap) {
        return E_INVALID_ARG;
    }
    m_elements.push_back(element);
    return E_SUCCESS;
}

result CustomItem::AddElement(const Rectangle& rect, int elementId, const pal::graphics::EnrichedText& text)
{
    // The rectangle gives the size of the canvas and bitmap made below, so an empty one is refused
    // first.
    if (rect.width <= 0 || rect.height <= 0) {
        return E_INVALID_ARG;
    }
    // The row keeps the text as drawn now: the caller reuses its elements for the next row.
    pal::graphics::Canvas canvas;
    // Each later step runs only while r is E_SUCCESS, so the first failure is the one returned and
    // no element is added. Drawing starts at (0, 0) because the canvas covers just this element;
    // its place in the row stays in rect.
    result r = canvas.Construct(Rectangle(0, 0, rect.width, rect.height));
    if (r == E_SUCCESS) {
        r = canvas.DrawText(pal::graphics::Point(0, 0), text);
    }
    auto drawn = std::make_shared<pal::graphics::Bitmap>();
    if (r == E_SUCCESS) {
        r = drawn->Construct(canvas, Rectangle(0, 0, rect.width, rect.height));
    }
    if (r != E_SUCCESS) {
        return r;
    }
    Element element;
    element.kind = Element::ENRICHED;
    element.id = elementId;
    element.rect = rect;
    // Keeps only the text that the layout reports as visible, beside the picture of it.
    element.text = text.GetLayout().GetVisibleText();
    element.bitmap = drawn;
    m_elements.push_back(element);
    return E_SUCCESS;
}

result CustomItem::RemoveElement(int elementId)
{
    // With a repeated id, only the earliest added element goes; another call is needed for the
    // next.
    auto it = std::find_if(m_elements.begin(), m_elements.end(), [elementId](const Element& e) { return e.id == elementId; });
    if (it == m_elements.end()) {
        return E_OBJ_NOT_FOUND;
    }
    m_elements.erase(it);
    return E_SUCCESS;
}

result CustomItem::RemoveAllElements()
{
    m_elements.clear();
    return E_SUCCESS;
}

result CustomItem::SetElementTextHorizontalAlignment(int elementId, HorizontalAlignment alignment)
{
    for (Element& e : m_elements) {
        if (e.id == elementId) {
            e.hAlign = alignment;
            return E_SUCCESS;
        }
    }
    return E_OBJ_NOT_FOUND;
}

result CustomItem::SetElementTextVerticalAlignment(int elementId, VerticalAlignment alignment)
{
    for (Element& e : m_elements) {
        if (e.id == elementId) {
            e.vAlign = alignment;
            return E_SUCCESS;
        }
    }
    return E_OBJ_NOT_FOUND;
}

int CustomItem::GetElementIdAt(const pal::graphics::Point& point) const
{
    // Goes backwards so that where rectangles overlap, the element added last wins. A point
    // outside them all gives -1, so an element with id -1 could not be told from a miss.
    for (auto it = m_elements.rbegin(); it != m_elements.rend(); ++it) {
        if (it->rect.Contains(point)) {
            return it->id;
        }
    }
    return -1;
}

}  // namespace pal::ui::controls
