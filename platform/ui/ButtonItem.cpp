/*
 * Holds the style, action id and per-status icons of a button item, keeping its own copies of the
 * icons.
 */
#include "pal/ui/controls/ButtonItem.h"

#include "BitmapCopy_p.h"

namespace pal::ui::controls {

ButtonItem::ButtonItem() = default;
// Copied items share the icon bitmaps; a later SetIcon on one replaces only its own pointer.
ButtonItem::ButtonItem(const ButtonItem& other) = default;
ButtonItem& ButtonItem::operator=(const ButtonItem& other) = default;
ButtonItem::~ButtonItem() = default;

result ButtonItem::Construct(ButtonItemStyle style, int actionId)
{
    m_style = style;
    m_actionId = actionId;
    return E_SUCCESS;
}

result ButtonItem::SetIcon(ButtonItemStatus status, const pal::graphics::Bitmap* pIcon)
{
    if (status < BUTTON_ITEM_STATUS_NORMAL || status > BUTTON_ITEM_STATUS_HIGHLIGHTED) {
        return E_INVALID_ARG;
    }
    // A null icon clears the one set for this status and still succeeds.
    m_icons[status] = detail::CopyBitmap(pIcon);
    return E_SUCCESS;
}

const pal::graphics::Bitmap* ButtonItem::GetIcon(ButtonItemStatus status) const
{
    if (status < BUTTON_ITEM_STATUS_NORMAL || status > BUTTON_ITEM_STATUS_HIGHLIGHTED) {
        return nullptr;
    }
    return m_icons[status].get();
}

}  // namespace pal::ui::controls
