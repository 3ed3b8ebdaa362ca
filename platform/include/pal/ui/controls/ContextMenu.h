#pragma once
// A menu shown at a point. Items keep insertion order. Choosing an item hides the menu, then
// reports the item's action id to the action listeners. A shown menu takes input before popups; a
// tap outside it hides it. Deleting it (also from inside its callback) is safe.
#include <vector>

#include "pal/graphics/Color.h"
#include "pal/ui/Control.h"

namespace pal::ui { class IActionEventListener; }

namespace pal::ui::controls {

enum ContextMenuStyle {
    CONTEXT_MENU_STYLE_LIST = 0,
    CONTEXT_MENU_STYLE_GRID = 1,
    CONTEXT_MENU_STYLE_ICON_LIST = 2,
};

enum ContextMenuAnchorDirection {
    CONTEXT_MENU_ANCHOR_DIRECTION_AUTO = 0,
    CONTEXT_MENU_ANCHOR_DIRECTION_LEFTWARD = 1,
    CONTEXT_MENU_ANCHOR_DIRECTION_UPWARD = 2,
    CONTEXT_MENU_ANCHOR_DIRECTION_DOWNWARD = 3,
    CONTEXT_MENU_ANCHOR_DIRECTION_RIGHTWARD = 4,
};

enum ContextMenuItemStatus {
    CONTEXT_MENU_ITEM_STATUS_NORMAL = 0,
    CONTEXT_MENU_ITEM_STATUS_PRESSED = 1,
    CONTEXT_MENU_ITEM_STATUS_HIGHLIGHTED = 2,
};

class ContextMenu : public Control {
public:
    static constexpr int ITEM_HEIGHT = 72;
    static constexpr int ITEM_WIDTH = 300;

    ContextMenu();
    ~ContextMenu() override;

    result Construct(const pal::graphics::Point& point, ContextMenuStyle style,
                     ContextMenuAnchorDirection direction = CONTEXT_MENU_ANCHOR_DIRECTION_AUTO);
    result AddItem(const pal::base::String& text, int actionId);
    result InsertItemAt(int index, const pal::base::String& text, int actionId);
    result SetItemAt(int index, const pal::base::String& text, int actionId);
    result RemoveItemAt(int index);
    result RemoveAllItems();
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    int GetItemIndexFromActionId(int actionId) const;  // -1 when absent
    int GetItemActionIdAt(int index) const;             // -1 outside
    pal::base::String GetItemTextAt(int index) const;

    // The anchor point (screen coordinates); the menu opens from it in its anchor direction.
    result SetAnchorPosition(const pal::graphics::Point& point);
    result SetAnchorPosition(int x, int y) { return SetAnchorPosition(pal::graphics::Point(x, y)); }
    pal::graphics::Point GetAnchorPosition() const { return m_anchor; }
    ContextMenuAnchorDirection GetAnchorDirection() const { return m_direction; }
    result SetShowState(bool state) override;
    result SetColor(const pal::graphics::Color& color);
    pal::graphics::Color GetColor() const { return m_color; }
    result SetItemTextColor(ContextMenuItemStatus status, const pal::graphics::Color& color);
    result SetItemColor(ContextMenuItemStatus status, const pal::graphics::Color& color);

    result AddActionEventListener(IActionEventListener& listener);
    result RemoveActionEventListener(IActionEventListener& listener);

private:
    friend class detail::ControlPeer;
    void Describe(detail::ViewNode& node) const override;
    void HandleTap(const pal::graphics::Point& local) override;
    void UserChoose(int index);

public:
    // Where the menu is drawn (screen coordinates), from its anchor, direction and items.
    pal::graphics::Rectangle GetMenuRect() const;

private:

    struct Item {
        pal::base::String text;
        int actionId = -1;
    };
    std::vector<Item> m_items;
    ContextMenuStyle m_style = CONTEXT_MENU_STYLE_LIST;
    ContextMenuAnchorDirection m_direction = CONTEXT_MENU_ANCHOR_DIRECTION_AUTO;
    pal::graphics::Point m_anchor;
    pal::graphics::Color m_color{111, 58, 131, 255};
    pal::graphics::Color m_itemTextColors[3];
    pal::graphics::Color m_itemColors[3];
    std::vector<IActionEventListener*> m_actionListeners;
};

}  // namespace pal::ui::controls
