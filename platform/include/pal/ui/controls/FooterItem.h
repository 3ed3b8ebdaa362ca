#pragma once
// An item of a footer, given by value: the footer keeps a copy.
#include <memory>

#include "pal/base/Object.h"
#include "pal/base/Result.h"
#include "pal/base/String.h"

namespace pal::graphics { class Bitmap; }

namespace pal::ui::controls {

enum FooterItemStatus {
    FOOTER_ITEM_STATUS_NORMAL = 0,
    FOOTER_ITEM_STATUS_PRESSED = 1,
    FOOTER_ITEM_STATUS_SELECTED = 2,
    FOOTER_ITEM_STATUS_HIGHLIGHTED = 3,
    FOOTER_ITEM_STATUS_DISABLED = 4,
};

class FooterItem : public pal::base::Object {
public:
    FooterItem() = default;
    result Construct(int actionId);
    int GetActionId() const { return m_actionId; }
    result SetActionId(int actionId) { m_actionId = actionId; return E_SUCCESS; }
    result SetText(const pal::base::String& text) { m_text = text; return E_SUCCESS; }
    pal::base::String GetText() const { return m_text; }
    // Copies the bitmap; null removes the icon of that status.
    result SetIcon(FooterItemStatus status, const pal::graphics::Bitmap* pIcon);
    const pal::graphics::Bitmap* GetIcon(FooterItemStatus status) const;

private:
    int m_actionId = -1;
    pal::base::String m_text;
    std::shared_ptr<pal::graphics::Bitmap> m_icons[5];
};

}  // namespace pal::ui::controls
