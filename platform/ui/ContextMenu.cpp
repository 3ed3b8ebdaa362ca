/*
 * Keeps a list of text rows with action ids, works out where they appear around an anchor point,
 * and reports the row a user picks. Editing methods change m_items and call MarkChanged, while the
 * menu's rectangle is not stored but computed on request from the item count, the anchor and the
 * screen size. A tap goes from HandleTap to UserChoose, which hides the menu and then tells the
 * action listeners. Visibility is held twice, as the control's own flag and in the shared UI
 * state, and SetShowState updates both.
 */
#include "pal/ui/controls/ContextMenu.h"

#include <algorithm>

#include "pal/ui/IActionEventListener.h"
#include "pal/ui/controls/Form.h"
#include "pal/ui/controls/Frame.h"
#include "ControlPeer_p.h"
#include "Dispatch_p.h"

namespace pal::ui::controls {

using pal::graphics::Color;
using pal::graphics::Point;
using pal::graphics::Rectangle;

ContextMenu::ContextMenu()
{
    // The base version sets just the flag, so a new menu starts hidden without a HideMenu call on
    // the shared UI state.
    Control::SetShowState(false);
    for (auto& c : m_itemTextColors) {
        c = Color(255, 255, 255, 255);
    }
    m_itemColors[CONTEXT_MENU_ITEM_STATUS_NORMAL] = Color(111, 58, 131, 255);
    m_itemColors[CONTEXT_MENU_ITEM_STATUS_PRESSED] = Color(55, 23, 71, 255);
    m_itemColors[CONTEXT_MENU_ITEM_STATUS_HIGHLIGHTED] = Color(55, 23, 71, 255);
}

ContextMenu::~ContextMenu() = default;

result ContextMenu::Construct(const Point& point, ContextMenuStyle style, ContextMenuAnchorDirection direction)
{
    m_style = style;
    m_direction = direction;
    return SetAnchorPosition(point);
}

result ContextMenu::AddItem(const pal::base::String& text, int actionId)
{
    return InsertItemAt(GetItemCount(), text, actionId);
}

result ContextMenu::InsertItemAt(int index, const pal::base::String& text, int actionId)
{
    // An index equal to the count is accepted and appends, which is what AddItem relies on. With 3
    // items, 0 to 3 are valid here, but SetItemAt and RemoveItemAt take 0 to 2.
    if (index < 0 || index > GetItemCount()) {
        return E_OUT_OF_RANGE;
    }
    m_items.insert(m_items.begin() + index, Item{text, actionId});
    MarkChanged();
    return E_SUCCESS;
}

result ContextMenu::SetItemAt(int index, const pal::base::String& text, int actionId)
{
    if (index < 0 || index >= GetItemCount()) {
        return E_OUT_OF_RANGE;
    }
    m_items[static_cast<size_t>(index)] = Item{text, actionId};
    MarkChanged();
    return E_SUCCESS;
}

result ContextMenu::RemoveItemAt(int index)
{
    if (index < 0 || index >= GetItemCount()) {
        return E_OUT_OF_RANGE;
    }
    m_items.erase(m_items.begin() + index);
    MarkChanged();
    return E_SUCCESS;
}

result ContextMenu::RemoveAllItems()
{
    m_items.clear();
    MarkChanged();
    return E_SUCCESS;
}

// Searches from the front, so when several items share an action id the lowest index is returned;
// -1 means no match.
int ContextMenu::GetItemIndexFromActionId(int actionId) const
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].actionId == actionId) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// A bad index gives -1, which the caller cannot tell from an item that was added with action id
// -1.
int ContextMenu::GetItemActionIdAt(int index) const
{
    return index >= 0 && index < GetItemCount() ? m_items[static_cast<size_t>(index)].actionId : -1;
}

pal::base::String ContextMenu::GetItemTextAt(int index) const
{
    return index >= 0 && index < GetItemCount() ? m_items[static_cast<size_t>(index)].text : pal::base::String();
}

result ContextMenu::SetAnchorPosition(const Point& point)
{
    // The control's position is the anchor; GetMenuRect derives where the menu is drawn.
    Control::SetPosition(point.x, point.y);
    m_anchor = point;
    return E_SUCCESS;
}

Rectangle ContextMenu::GetMenuRect() const
{
    const pal::graphics::Dimension screen = detail::UiState::Get().GetScreenSize();
    const int screenWidth = screen.width;
    const int screenHeight = screen.height;
    const int width = ITEM_WIDTH;
    // An empty menu still gets the height of one row, so the rectangle does not collapse to
    // nothing.
    const int height = std::max(1, GetItemCount()) * ITEM_HEIGHT;
    const Point anchor(GetX(), GetY());
    ContextMenuAnchorDirection direction = m_direction;
    // AUTO chooses between down and up and is resolved in a local, so the choice is made anew on
    // each call. With the anchor at y 700, a menu 200 high and a screen 800 high, 900 does not fit
    // and the menu opens upward from y 500.
    if (direction == CONTEXT_MENU_ANCHOR_DIRECTION_AUTO) {
        direction = anchor.y + height <= screenHeight ? CONTEXT_MENU_ANCHOR_DIRECTION_DOWNWARD
                                                      : CONTEXT_MENU_ANCHOR_DIRECTION_UPWARD;
    }
    // This is the downward placement, centred horizontally on the anchor. The default case keeps
    // it, and upward changes just y.
    Rectangle rect(anchor.x - width / 2, anchor.y, width, height);
    switch (direction) {
    case CONTEXT_MENU_ANCHOR_DIRECTION_UPWARD:
        rect.y = anchor.y - height;
        break;
    case CONTEXT_MENU_ANCHOR_DIRECTION_LEFTWARD:
        rect.x = anchor.x - width;
        rect.y = anchor.y - height / 2;
        break;
    case CONTEXT_MENU_ANCHOR_DIRECTION_RIGHTWARD:
        rect.x = anchor.x;
        rect.y = anchor.y - height / 2;
        break;
    default:
        break;
    }
    // Pushes the menu back onto the screen. The inner max keeps the upper bound from falling below
    // 0, which std::clamp does not allow, so a menu larger than the screen starts at 0.
    rect.x = std::clamp(rect.x, 0, std::max(0, screenWidth - width));
    rect.y = std::clamp(rect.y, 0, std::max(0, screenHeight - height));
    return rect;
}

result ContextMenu::SetShowState(bool state)
{
    Control::SetShowState(state);
    auto& ui = detail::UiState::Get();
    if (state) {
        ui.ShowMenu(detail::ControlPeer::Id(*this));
    } else {
        ui.HideMenu(detail::ControlPeer::Id(*this));
    }
    return E_SUCCESS;
}

result ContextMenu::SetColor(const Color& color)
{
    m_color = color;
    // The normal row colour is overwritten too, so a separate colour for normal rows has to be set
    // after this call, not before.
    m_itemColors[CONTEXT_MENU_ITEM_STATUS_NORMAL] = color;
    MarkChanged();
    return E_SUCCESS;
}

result ContextMenu::SetItemTextColor(ContextMenuItemStatus status, const Color& color)
{
    // The status is used as an array index below, so values outside the enum's range are refused
    // first.
    if (status < CONTEXT_MENU_ITEM_STATUS_NORMAL || status > CONTEXT_MENU_ITEM_STATUS_HIGHLIGHTED) {
        return E_INVALID_ARG;
    }
    m_itemTextColors[status] = color;
    return E_SUCCESS;
}

result ContextMenu::SetItemColor(ContextMenuItemStatus status, const Color& color)
{
    if (status < CONTEXT_MENU_ITEM_STATUS_NORMAL || status > CONTEXT_MENU_ITEM_STATUS_HIGHLIGHTED) {
        return E_INVALID_ARG;
    }
    m_itemColors[status] = color;
    return E_SUCCESS;
}

result ContextMenu::AddActionEventListener(IActionEventListener& listener)
{
    return detail::AddListener(m_actionListeners, listener);
}

result ContextMenu::RemoveActionEventListener(IActionEventListener& listener)
{
    return detail::RemoveListener(m_actionListeners, listener);
}

void ContextMenu::HandleTap(const Point& local)
{
    const int index = local.y / ITEM_HEIGHT;
    // Integer division rounds toward zero, so a y slightly above the menu would also give index 0;
    // the sign test keeps such a tap from choosing the first row.
    if (local.y >= 0 && index < GetItemCount()) {
        UserChoose(index);
    }
}

void ContextMenu::UserChoose(int index)
{
    if (index < 0 || index >= GetItemCount()) {
        return;
    }
    // The id is copied first because a listener may edit the items while it is being notified.
    const int actionId = m_items[static_cast<size_t>(index)].actionId;
    // Hiding comes before notifying, so a listener that shows the menu again is not undone
    // afterwards.
    SetShowState(false);
    detail::Notify(detail::ControlPeer::Id(*this), m_actionListeners,
                   [this, actionId](IActionEventListener& l) { l.OnActionPerformed(*this, actionId); });
}

void ContextMenu::Describe(detail::ViewNode& node) const
{
    node.kind = "ContextMenu";
    node.bounds = GetMenuRect();
    node.background = m_color;
    node.Prop("anchor", std::to_string(GetX()) + "," + std::to_string(GetY()));
    node.Prop("direction", static_cast<int>(m_direction));
    for (size_t i = 0; i < m_items.size(); ++i) {
        detail::ViewPart part;
        part.text = m_items[i].text;
        part.actionId = m_items[i].actionId;
        // Part rectangles are relative to the menu's top left corner, with the same row height
        // that HandleTap divides by.
        part.rect = Rectangle(0, static_cast<int>(i) * ITEM_HEIGHT, ITEM_WIDTH, ITEM_HEIGHT);
        part.color = m_itemColors[CONTEXT_MENU_ITEM_STATUS_NORMAL];
        part.textColor = m_itemTextColors[CONTEXT_MENU_ITEM_STATUS_NORMAL];
        node.parts.push_back(part);
    }
}

}  // namespace pal::ui::controls
