/*
 * Stores the text, picture, colour and text size of a group's header row.
 */
#include "pal/ui/controls/GroupItem.h"

#include "BitmapCopy_p.h"

namespace pal::ui::controls {

GroupItem::GroupItem() = default;
GroupItem::~GroupItem() = default;

result GroupItem::Construct(const pal::graphics::Dimension& itemSize)
{
    return ConstructBase(itemSize, LIST_ANNEX_STYLE_NORMAL);
}

result GroupItem::SetElement(const pal::base::String& text, const pal::graphics::Bitmap* pBitmap)
{
    m_text = text;
    // The item keeps what CopyBitmap returns, not the caller's pointer.
    m_bitmap = detail::CopyBitmap(pBitmap);
    return E_SUCCESS;
}

result GroupItem::SetTextColor(const pal::graphics::Color& color)
{
    m_textColor = color;
    return E_SUCCESS;
}

result GroupItem::SetTextSize(int size)
{
    // Zero and negative sizes are refused, and the earlier size stays in force.
    if (size <= 0) {
        return E_INVALID_ARG;
    }
    m_textSize = size;
    return E_SUCCESS;
}

}  // namespace pal::ui::controls
