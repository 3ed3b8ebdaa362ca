#pragma once
// A row made of elements, each with an id and a rectangle in the row: a text, a bitmap or an
// enriched text. AddElement copies what it is given (the bitmap, the enriched text's laid-out
// content), so the caller may free or reuse it right after. A tap on the row reports the id of the
// topmost (last added) element whose rectangle holds the point, -1 when none.
#include <memory>
#include <vector>

#include "pal/base/String.h"
#include "pal/graphics/Color.h"
#include "pal/graphics/Rectangle.h"
#include "pal/ui/controls/Alignment.h"
#include "pal/ui/controls/ListItemBase.h"

namespace pal::graphics { class Bitmap; class EnrichedText; }

namespace pal::ui::controls {

class CustomItem : public ListItemBase {
public:
    CustomItem();
    ~CustomItem() override;

    result Construct(const pal::graphics::Dimension& itemSize, ListAnnexStyle style);
    // The last argument: a text too long for its rectangle slides instead of being cut.
    result AddElement(const pal::graphics::Rectangle& rect, int elementId, const pal::base::String& text,
                      bool textSliding = true);
    result AddElement(const pal::graphics::Rectangle& rect, int elementId, const pal::base::String& text,
                      int textSize, const pal::graphics::Color& normalTextColor,
                      const pal::graphics::Color& pressedTextColor,
                      const pal::graphics::Color& highlightedTextColor, bool textSliding = true);
    result AddElement(const pal::graphics::Rectangle& rect, int elementId, const pal::graphics::Bitmap& normalBitmap,
                      const pal::graphics::Bitmap* pPressedBitmap = nullptr,
                      const pal::graphics::Bitmap* pHighlightedBitmap = nullptr);
    result AddElement(const pal::graphics::Rectangle& rect, int elementId, const pal::graphics::EnrichedText& text);
    result RemoveElement(int elementId);
    result RemoveAllElements();
    int GetElementCount() const { return static_cast<int>(m_elements.size()); }
    result SetElementTextHorizontalAlignment(int elementId, HorizontalAlignment alignment);
    result SetElementTextVerticalAlignment(int elementId, VerticalAlignment alignment);
    // The id of the topmost element whose rectangle holds the point (item coordinates), -1 when none.
    int GetElementIdAt(const pal::graphics::Point& point) const;

private:
    friend class pal::ui::detail::ControlPeer;
    struct Element {
        enum Kind { TEXT, BITMAP, ENRICHED } kind = TEXT;
        int id = -1;
        pal::graphics::Rectangle rect;
        pal::base::String text;
        int textSize = 28;
        pal::graphics::Color colors[3];
        bool sliding = true;
        HorizontalAlignment hAlign = ALIGNMENT_LEFT;
        VerticalAlignment vAlign = ALIGNMENT_MIDDLE;
        std::shared_ptr<pal::graphics::Bitmap> bitmap;  // the bitmap, or the enriched text drawn
    };
    std::vector<Element> m_elements;
};

}  // namespace pal::ui::controls
