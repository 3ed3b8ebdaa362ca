/*
 * Stores the size, annex style and per-status backgrounds of a list row. ListWindow later reads
 * the size for the row's height and the annex style to decide what a tap does.
 */
#include "pal/ui/controls/ListItemBase.h"

#include "BitmapCopy_p.h"

namespace pal::ui::controls {

ListItemBase::ListItemBase()
{
    m_background[LIST_ITEM_DRAWING_STATUS_NORMAL] = pal::graphics::Color(255, 255, 255, 255);
    m_background[LIST_ITEM_DRAWING_STATUS_PRESSED] = pal::graphics::Color(200, 190, 205, 255);
    m_background[LIST_ITEM_DRAWING_STATUS_HIGHLIGHTED] = pal::graphics::Color(200, 190, 205, 255);
}

ListItemBase::~ListItemBase() = default;

result ListItemBase::ConstructBase(const pal::graphics::Dimension& size, ListAnnexStyle style)
{
    // A width of 0 is accepted, but a height of 0 is refused.
    if (size.width < 0 || size.height <= 0) {
        return E_INVALID_ARG;
    }
    m_size = size;
    m_annex = style;
    m_constructed = true;
    return E_SUCCESS;
}

result ListItemBase::SetBackgroundColor(ListItemDrawingStatus status, const pal::graphics::Color& color)
{
    // status indexes the arrays, so the range check must come before the store.
    if (status < LIST_ITEM_DRAWING_STATUS_NORMAL || status > LIST_ITEM_DRAWING_STATUS_HIGHLIGHTED) {
        return E_INVALID_ARG;
    }
    m_background[status] = color;
    // Marks a colour set explicitly; the constructor's defaults leave this flag alone.
    m_hasBackground[status] = true;
    return E_SUCCESS;
}

result ListItemBase::SetBackgroundBitmap(ListItemDrawingStatus status, const pal::graphics::Bitmap* pBitmap)
{
    if (status < LIST_ITEM_DRAWING_STATUS_NORMAL || status > LIST_ITEM_DRAWING_STATUS_HIGHLIGHTED) {
        return E_INVALID_ARG;
    }
    m_backgroundBitmaps[status] = detail::CopyBitmap(pBitmap);
    return E_SUCCESS;
}

}  // namespace pal::ui::controls
