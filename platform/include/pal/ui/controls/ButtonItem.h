#pragma once
// A button of a header or footer, given by value: the header or footer keeps a copy.
#include <memory>

#include "pal/base/Object.h"
#include "pal/base/Result.h"
#include "pal/base/String.h"

namespace pal::graphics { class Bitmap; }

namespace pal::ui::controls {

enum ButtonItemStyle {
    BUTTON_ITEM_STYLE_NORMAL = 0,
    BUTTON_ITEM_STYLE_ICON = 1,
};

// Button states, for colours and icons (also the footer's back button).
enum ButtonItemStatus {
    BUTTON_ITEM_STATUS_NORMAL = 0,
    BUTTON_ITEM_STATUS_DISABLED = 1,
    BUTTON_ITEM_STATUS_PRESSED = 2,
    BUTTON_ITEM_STATUS_HIGHLIGHTED = 3,
};

class ButtonItem : public pal::base::Object {
public:
    ButtonItem();
    ButtonItem(const ButtonItem& other);
    ButtonItem& operator=(const ButtonItem& other);
    ~ButtonItem() override;

    result Construct(ButtonItemStyle style, int actionId);
    int GetActionId() const { return m_actionId; }
    ButtonItemStyle GetStyle() const { return m_style; }
    result SetActionId(int actionId) { m_actionId = actionId; return E_SUCCESS; }
    result SetText(const pal::base::String& text) { m_text = text; return E_SUCCESS; }
    pal::base::String GetText() const { return m_text; }
    // Copies the bitmap; null removes the icon of that status.
    result SetIcon(ButtonItemStatus status, const pal::graphics::Bitmap* pIcon);
    const pal::graphics::Bitmap* GetIcon(ButtonItemStatus status) const;

private:
    ButtonItemStyle m_style = BUTTON_ITEM_STYLE_NORMAL;
    int m_actionId = -1;
    pal::base::String m_text;
    std::shared_ptr<pal::graphics::Bitmap> m_icons[4];
};

}  // namespace pal::ui::controls
