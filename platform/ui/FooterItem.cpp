/*
 * Holds a footer entry's action id and its icons, one slot per status.
 */
#include "pal/ui/controls/FooterItem.h"

#include "BitmapCopy_p.h"

namespace pal::ui::controls {

result FooterItem::Construct(int actionId)
{
    m_actionId = actionId;
    return E_SUCCESS;
}

result FooterItem::SetIcon(FooterItemStatus status, const pal::graphics::Bitmap* pIcon)
{
    // The status indexes m_icons, so it is checked before the store.
    if (status < FOOTER_ITEM_STATUS_NORMAL || status > FOOTER_ITEM_STATUS_DISABLED) {
        return E_INVALID_ARG;
    }
    m_icons[status] = detail::CopyBitmap(pIcon);
    return E_SUCCESS;
}

const pal::graphics::Bitmap* FooterItem::GetIcon(FooterItemStatus status) const
{
    if (status < FOOTER_ITEM_STATUS_NORMAL || status > FOOTER_ITEM_STATUS_DISABLED) {
        return nullptr;
    }
    // The pointer is borrowed: the item keeps the icon, and callers must not delete it.
    return m_icons[status].get();
}

}  // namespace pal::ui::controls
