/*
 * Keeps the footer's items as a vector of copies addressed by index, next to a selected index, a
 * back button held apart from the items, and colour tables looked up by status. Callers change
 * this state through setters that return a result; taps come in through HandleTap. An item's index
 * and its action id are separate numbers: the index is its place in the bar, the id is what
 * listeners receive. The form owns its footer, and m_pForm points back without owning.
 */
#pragma once
// The button bar at the bottom of a form (98 px). Items report their action ids to the footer's
// action listeners; a disabled item does not report. The back button calls the form's back
// listener. Hiding the footer gives its height to the client area.
#include <vector>

#include "pal/graphics/Color.h"
#include "pal/ui/Control.h"
#include "pal/ui/controls/ButtonItem.h"
#include "pal/ui/controls/FooterItem.h"

namespace pal::ui { class IActionEventListener; }

namespace pal::ui::controls {

class Form;

enum FooterStyle {
    FOOTER_STYLE_BUTTON_TEXT = 0,
    FOOTER_STYLE_BUTTON_ICON = 1,
    FOOTER_STYLE_BUTTON_ICON_TEXT = 2,
    FOOTER_STYLE_SEGMENTED_TEXT = 3,
    FOOTER_STYLE_TAB = 4,
};

class Footer : public Control {
public:
    Footer();
    ~Footer() override;

    result SetStyle(FooterStyle style);
    FooterStyle GetStyle() const { return m_style; }
    result AddItem(const FooterItem& item);
    result InsertItemAt(int index, const FooterItem& item);
    result SetItemAt(int index, const FooterItem& item);
    result RemoveItemAt(int index);
    result RemoveAllItems();
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    result SetItemEnabled(int index, bool enable);
    bool IsItemEnabled(int index) const;
    int GetItemActionId(int index) const;  // -1 outside
    result SetItemSelected(int index);
    int GetSelectedItemIndex() const { return m_selected; }

    result SetBackButton();
    bool IsBackButtonSet() const { return m_backButton; }
    result RemoveBackButton();
    result SetBackButtonEnabled(bool enable);

    result SetColor(const pal::graphics::Color& color);
    pal::graphics::Color GetColor() const { return m_color; }
    result SetItemColor(FooterItemStatus status, const pal::graphics::Color& color);
    result SetItemTextColor(FooterItemStatus status, const pal::graphics::Color& color);
    result SetButtonColor(ButtonItemStatus status, const pal::graphics::Color& color);
    result SetButtonTextColor(ButtonItemStatus status, const pal::graphics::Color& color);
    // The status itself is the array index, so it must lie in 0 to 4; FOOTER_ITEM_STATUS_DISABLED
    // (4) reads the last of the five colours.
    pal::graphics::Color GetItemColor(FooterItemStatus status) const { return m_itemColors[status]; }
    pal::graphics::Color GetItemTextColor(FooterItemStatus status) const { return m_itemTextColors[status]; }

    result AddActionEventListener(IActionEventListener& listener);
    result RemoveActionEventListener(IActionEventListener& listener);

private:
    friend class detail::ControlPeer;
    friend class Form;
    void HandleTap(const pal::graphics::Point& local) override;
    void Describe(detail::ViewNode& node) const override;

    // FooterItem carries no enabled state, so the flag sits beside the copy; a new entry starts
    // enabled.
    struct Entry {
        FooterItem item;
        bool enabled = true;
    };
    FooterStyle m_style = FOOTER_STYLE_BUTTON_TEXT;
    std::vector<Entry> m_items;
    // -1 is no index into m_items: nothing is selected at the start.
    int m_selected = -1;
    bool m_backButton = false;
    // Independent of m_backButton: at the start this is true although no back button is set.
    bool m_backEnabled = true;
    pal::graphics::Color m_color;
    pal::graphics::Color m_itemColors[5];
    pal::graphics::Color m_itemTextColors[5];
    pal::graphics::Color m_buttonColors[4];
    pal::graphics::Color m_buttonTextColors[4];
    // Raw pointers, not owned: a listener has to stay alive while it is registered.
    std::vector<IActionEventListener*> m_actionListeners;
    Form* m_pForm = nullptr;
};

}  // namespace pal::ui::controls
