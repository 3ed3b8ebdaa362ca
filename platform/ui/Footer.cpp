/*
 * Keeps a bar of action items plus an optional back button, lays them out and turns taps into
 * events. Describe computes the rectangles, colours and enabled flags, and HandleTap calls it
 * again to find what was hit, so tapping follows the same layout as the description. Item taps go
 * to the action listeners with the item's action id; the back button goes to the form's back
 * listener instead. Describe must add the back button last, since HandleTap knows it by that
 * position.
 */
#include "pal/ui/controls/Footer.h"

#include "pal/ui/IActionEventListener.h"
#include "pal/ui/controls/Form.h"
#include "pal/ui/controls/IFormBackEventListener.h"
#include "BitmapCopy_p.h"
#include "ControlPeer_p.h"
#include "Dispatch_p.h"

namespace pal::ui::controls {

using pal::graphics::Color;
using pal::graphics::Rectangle;

namespace {
constexpr int BACK_BUTTON_WIDTH = 110;
constexpr int MARGIN = 8;
constexpr int ITEM_HEIGHT = 80;
}  // namespace

Footer::Footer() : m_color(111, 58, 131, 255)
{
    for (auto& c : m_itemColors) {
        c = Color(77, 33, 91, 255);
    }
    // Overrides the loop above, so disabled items get the same colour as the bar itself.
    m_itemColors[FOOTER_ITEM_STATUS_DISABLED] = Color(111, 58, 131, 255);
    for (auto& c : m_itemTextColors) {
        c = Color(255, 255, 255, 255);
    }
    m_itemTextColors[FOOTER_ITEM_STATUS_DISABLED] = Color(180, 160, 190, 255);
    for (auto& c : m_buttonColors) {
        c = Color(77, 33, 91, 255);
    }
    for (auto& c : m_buttonTextColors) {
        c = Color(255, 255, 255, 255);
    }
}

Footer::~Footer() = default;

result Footer::SetStyle(FooterStyle style)
{
    m_style = style;
    MarkChanged();
    return E_SUCCESS;
}

// Adding is inserting at the end, which InsertItemAt allows because index may equal the count.
result Footer::AddItem(const FooterItem& item) { return InsertItemAt(GetItemCount(), item); }

result Footer::InsertItemAt(int index, const FooterItem& item)
{
    if (index < 0 || index > GetItemCount()) {
        return E_OUT_OF_RANGE;
    }
    m_items.insert(m_items.begin() + index, Entry{item, true});
    // Keeps the selection on the same item: with item 2 selected, an insert at 1 or 2 moves it to
    // 3. A selection of -1 is never changed, as index is at least 0.
    if (m_selected >= index) {
        ++m_selected;
    }
    MarkChanged();
    return E_SUCCESS;
}

result Footer::SetItemAt(int index, const FooterItem& item)
{
    if (index < 0 || index >= GetItemCount()) {
        return E_OUT_OF_RANGE;
    }
    // Replaces only the item; its enabled flag and the selection stay as they were.
    m_items[static_cast<size_t>(index)].item = item;
    MarkChanged();
    return E_SUCCESS;
}

result Footer::RemoveItemAt(int index)
{
    if (index < 0 || index >= GetItemCount()) {
        return E_OUT_OF_RANGE;
    }
    m_items.erase(m_items.begin() + index);
    // Removing the selected item leaves -1, no selection. Removing an earlier one shifts the
    // index: with 2 selected, removing 0 gives 1.
    if (m_selected == index) {
        m_selected = -1;
    } else if (m_selected > index) {
        --m_selected;
    }
    MarkChanged();
    return E_SUCCESS;
}

result Footer::RemoveAllItems()
{
    m_items.clear();
    m_selected = -1;
    MarkChanged();
    return E_SUCCESS;
}

result Footer::SetItemEnabled(int index, bool enable)
{
    if (index < 0 || index >= GetItemCount()) {
        return E_OUT_OF_RANGE;
    }
    m_items[static_cast<size_t>(index)].enabled = enable;
    MarkChanged();
    return E_SUCCESS;
}

bool Footer::IsItemEnabled(int index) const
{
    // An index out of range counts as not enabled; the range tests come first to guard the access.
    return index >= 0 && index < GetItemCount() && m_items[static_cast<size_t>(index)].enabled;
}

int Footer::GetItemActionId(int index) const
{
    if (index < 0 || index >= GetItemCount()) {
        // Also the id Describe gives the back button, so -1 does not name an item.
        return -1;
    }
    return m_items[static_cast<size_t>(index)].item.GetActionId();
}

result Footer::SetItemSelected(int index)
{
    if (index < 0 || index >= GetItemCount()) {
        return E_OUT_OF_RANGE;
    }
    // Only records the index: the action listeners are not called, and a disabled item can be
    // selected too.
    m_selected = index;
    return E_SUCCESS;
}

result Footer::SetBackButton()
{
    m_backButton = true;
    MarkChanged();
    return E_SUCCESS;
}

result Footer::RemoveBackButton()
{
    m_backButton = false;
    MarkChanged();
    return E_SUCCESS;
}

result Footer::SetBackButtonEnabled(bool enable)
{
    m_backEnabled = enable;
    return E_SUCCESS;
}

result Footer::SetColor(const Color& color)
{
    m_color = color;
    return E_SUCCESS;
}

result Footer::SetItemColor(FooterItemStatus status, const Color& color)
{
    // The status indexes the colour array, so values outside the enum's range are refused before
    // the store.
    if (status < FOOTER_ITEM_STATUS_NORMAL || status > FOOTER_ITEM_STATUS_DISABLED) {
        return E_INVALID_ARG;
    }
    m_itemColors[status] = color;
    return E_SUCCESS;
}

result Footer::SetItemTextColor(FooterItemStatus status, const Color& color)
{
    if (status < FOOTER_ITEM_STATUS_NORMAL || status > FOOTER_ITEM_STATUS_DISABLED) {
        return E_INVALID_ARG;
    }
    m_itemTextColors[status] = color;
    return E_SUCCESS;
}

result Footer::SetButtonColor(ButtonItemStatus status, const Color& color)
{
    if (status < BUTTON_ITEM_STATUS_NORMAL || status > BUTTON_ITEM_STATUS_HIGHLIGHTED) {
        return E_INVALID_ARG;
    }
    m_buttonColors[status] = color;
    return E_SUCCESS;
}

result Footer::SetButtonTextColor(ButtonItemStatus status, const Color& color)
{
    if (status < BUTTON_ITEM_STATUS_NORMAL || status > BUTTON_ITEM_STATUS_HIGHLIGHTED) {
        return E_INVALID_ARG;
    }
    m_buttonTextColors[status] = color;
    return E_SUCCESS;
}

result Footer::AddActionEventListener(IActionEventListener& listener)
{
    return detail::AddListener(m_actionListeners, listener);
}

result Footer::RemoveActionEventListener(IActionEventListener& listener)
{
    return detail::RemoveListener(m_actionListeners, listener);
}

void Footer::HandleTap(const pal::graphics::Point& local)
{
    detail::ViewNode node;
    // A fresh layout from the current items, size and back button, rather than one saved at the
    // last draw.
    Describe(node);
    const std::uint64_t id = detail::ControlPeer::Id(*this);
    for (size_t i = 0; i < node.parts.size(); ++i) {
        const detail::ViewPart& part = node.parts[i];
        // Disabled parts are passed over, so a tap on one ends the loop with no event, as does a
        // tap in the margins between parts.
        if (!part.rect.Contains(local) || !part.enabled) {
            continue;
        }
        // With a back button, the last part is that button. It returns here even without a form or
        // listener, so its id of -1 never reaches the action listeners.
        if (m_backButton && i == node.parts.size() - 1) {
            Form* form = m_pForm;
            if (form != nullptr && form->GetFormBackEventListener() != nullptr) {
                const std::uint64_t formId = detail::ControlPeer::Id(*form);
                // Marks the call as a callback for the event loop, as Notify does for the listener
                // lists; here there is just one listener, so it is called directly.
                pal::runtime::EventLoop::CallbackScope scope;
                if (detail::UiState::Get().IsAlive(formId)) {
                    form->GetFormBackEventListener()->OnFormBackRequested(*form);
                }
            }
            return;
        }
        const int actionId = part.actionId;
        detail::Notify(id, m_actionListeners,
                       [this, actionId](IActionEventListener& l) { l.OnActionPerformed(*this, actionId); });
        return;
    }
}

void Footer::Describe(detail::ViewNode& node) const
{
    node.kind = "Footer";
    node.background = m_color;
    node.Prop("style", static_cast<int>(m_style));
    const int count = GetItemCount();
    // With a back button, its width and one margin (118) are taken off the space for items.
    const int area = GetWidth() - (m_backButton ? BACK_BUTTON_WIDTH + MARGIN : 0);
    const int y = (GetHeight() - ITEM_HEIGHT) / 2;
    // For a width of 480, a back button and 3 items, area is 362 and step is (362 - 8) / 3 = 118.
    // Items are 110 wide at x 8, 126 and 244; the last ends at 354 and the back button starts at
    // 362. The count test avoids dividing by zero.
    const int step = count > 0 ? (area - MARGIN) / count : 0;
    for (int i = 0; i < count; ++i) {
        const Entry& entry = m_items[static_cast<size_t>(i)];
        detail::ViewPart part;
        part.text = entry.item.GetText();
        part.actionId = entry.item.GetActionId();
        part.enabled = entry.enabled;
        part.rect = Rectangle(MARGIN + i * step, y, step - MARGIN, ITEM_HEIGHT);
        // Disabled wins over selected, so a selected item that is disabled gets the disabled
        // colours.
        FooterItemStatus status = entry.enabled ? (i == m_selected ? FOOTER_ITEM_STATUS_SELECTED : FOOTER_ITEM_STATUS_NORMAL)
                                                : FOOTER_ITEM_STATUS_DISABLED;
        part.color = m_itemColors[status];
        part.textColor = m_itemTextColors[status];
        // The normal icon is used whatever the item's status; without one, the part has no icon.
        if (const pal::graphics::Bitmap* icon = entry.item.GetIcon(FOOTER_ITEM_STATUS_NORMAL)) {
            part.icon = detail::CopyBitmap(*icon);
            part.iconName = detail::BitmapName(part.icon);
        }
        node.parts.push_back(part);
    }
    // Stays after the item loop: HandleTap takes the last part for the back button.
    if (m_backButton) {
        detail::ViewPart back;
        back.text = "Back";
        back.actionId = -1;
        back.enabled = m_backEnabled;
        back.rect = Rectangle(GetWidth() - BACK_BUTTON_WIDTH - MARGIN, y, BACK_BUTTON_WIDTH, ITEM_HEIGHT);
        back.color = m_buttonColors[m_backEnabled ? BUTTON_ITEM_STATUS_NORMAL : BUTTON_ITEM_STATUS_DISABLED];
        back.textColor = m_buttonTextColors[m_backEnabled ? BUTTON_ITEM_STATUS_NORMAL : BUTTON_ITEM_STATUS_DISABLED];
        node.parts.push_back(back);
        node.Prop("back", true);
    }
}

}  // namespace pal::ui::controls
