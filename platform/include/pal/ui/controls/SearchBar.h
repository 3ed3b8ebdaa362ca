/*
 * Extends an edit field with a button and a two-state mode. The getters and SetModeLocked only
 * read or write members here, while the other setters and Describe work out of line. Button taps
 * enter through UserTapButton, which the befriended ControlPeer can reach, and field taps through
 * the OnFieldTapped override. Search bar listeners and action listeners sit in two separate lists,
 * so registering in one gives nothing from the other.
 */
#pragma once
// A search field with a button (its action id goes to the action listeners) and two modes:
// normal (0) and input (1). See ISearchBarEventListener for the order of mode and keypad events.
#include <vector>

#include "pal/ui/controls/EditControl.h"
#include "pal/ui/controls/ISearchBarEventListener.h"

namespace pal::ui::controls {

enum SearchBarButtonStatus {
    SEARCH_BAR_BUTTON_STATUS_NORMAL = 0,
    SEARCH_BAR_BUTTON_STATUS_PRESSED = 1,
    SEARCH_BAR_BUTTON_STATUS_HIGHLIGHTED = 2,
    SEARCH_BAR_BUTTON_STATUS_DISABLED = 3,
};

class SearchBar : public EditControl {
public:
    SearchBar() = default;
    ~SearchBar() override = default;

    result Construct(const pal::graphics::Rectangle& rect, bool searchBarButton = true,
                     KeypadAction keypadAction = KEYPAD_ACTION_SEARCH);
    result SetMode(SearchBarMode mode);
    SearchBarMode GetMode() const { return m_mode; }
    // Only records the flag: the current mode stays as it is and the call cannot fail.
    result SetModeLocked(bool locked) { m_modeLocked = locked; return E_SUCCESS; }
    result SetButton(const pal::base::String& text, int actionId);
    pal::base::String GetButtonText() const { return m_buttonText; }
    int GetButtonActionId() const { return m_buttonActionId; }
    result SetButtonEnabled(bool enable);
    result SetButtonColor(SearchBarButtonStatus status, const pal::graphics::Color& color);
    result SetButtonTextColor(SearchBarButtonStatus status, const pal::graphics::Color& color);
    result SetColor(const pal::graphics::Color& color);
    result SetContentAreaVisible(bool visible);
    bool IsContentAreaVisible() const { return m_contentVisible; }
    result AddSearchBarEventListener(ISearchBarEventListener& listener);
    result RemoveSearchBarEventListener(ISearchBarEventListener& listener);
    result AddActionEventListener(IActionEventListener& listener);
    result RemoveActionEventListener(IActionEventListener& listener);

protected:
    void OnFieldTapped() override;

private:
    friend class detail::ControlPeer;
    void Describe(detail::ViewNode& node) const override;
    void UserTapButton();

    SearchBarMode m_mode = SEARCH_BAR_MODE_NORMAL;
    bool m_modeLocked = false;
    bool m_hasButton = true;
    bool m_buttonEnabled = true;
    bool m_contentVisible = false;
    pal::base::String m_buttonText{"Cancel"};
    int m_buttonActionId = -1;
    pal::graphics::Color m_color{232, 232, 232, 255};
    // One slot per SearchBarButtonStatus value, 0 to 3; a fifth status needs both arrays enlarged.
    pal::graphics::Color m_buttonColors[4];
    pal::graphics::Color m_buttonTextColors[4];
    // Plain pointers that are not owned, so a listener has to be removed before it is destroyed.
    std::vector<ISearchBarEventListener*> m_searchBarListeners;
    std::vector<IActionEventListener*> m_actionListeners;
};

}  // namespace pal::ui::controls
