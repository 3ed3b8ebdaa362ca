/*
 * An edit field with two modes and an optional button. A tap on the field in normal mode goes
 * through SetMode, which stores the mode, tells the mode listeners and then opens the keypad. The
 * button reports its action id to the action listeners or, when that id is negative, puts the bar
 * back into normal mode. Callbacks may delete the bar, so SetMode keeps the control's id and asks
 * UiState whether it is alive before it touches a member again.
 */
#include "pal/ui/controls/SearchBar.h"

#include "pal/ui/IActionEventListener.h"
#include "ControlPeer_p.h"
#include "Dispatch_p.h"

namespace pal::ui::controls {

using pal::graphics::Color;
using pal::graphics::Rectangle;

namespace {
constexpr int BUTTON_WIDTH = 120;
constexpr int MARGIN = 6;
}  // namespace

result SearchBar::Construct(const Rectangle& rect, bool searchBarButton, KeypadAction keypadAction)
{
    m_hasButton = searchBarButton;
    SetKeypadAction(keypadAction);
    for (auto& c : m_buttonColors) {
        c = Color(77, 33, 91, 255);
    }
    for (auto& c : m_buttonTextColors) {
        c = Color(255, 255, 255, 255);
    }
    return SetBounds(rect);
}

result SearchBar::SetMode(SearchBarMode mode)
{
    // Tested before the lock, so asking a locked bar for the mode it already has succeeds.
    if (mode == m_mode) {
        return E_SUCCESS;
    }
    if (m_modeLocked) {
        return E_INVALID_STATE;
    }
    // Taken while the bar surely exists; after a callback has run, the id is the only thing that
    // may still be used.
    const std::uint64_t id = detail::ControlPeer::Id(*this);
    if (mode == SEARCH_BAR_MODE_NORMAL) {
        HideKeypad();
        // Closing the keypad can run application code. If that deleted the bar, nothing is left to
        // switch and the call ends as a success.
        if (!detail::UiState::Get().IsAlive(id)) {
            return E_SUCCESS;
        }
    }
    // Stored before the listeners are told, so one that reads the mode or calls SetMode again sees
    // the new value.
    m_mode = mode;
    MarkChanged();
    detail::Notify(id, m_searchBarListeners,
                   [this, mode](ISearchBarEventListener& l) { l.OnSearchBarModeChanged(*this, mode); });
    // A listener may have deleted the bar or switched it back to normal; the keypad opens only if
    // the bar lives and is still in input mode. IsAlive must come before the read of m_mode.
    if (mode == SEARCH_BAR_MODE_INPUT && detail::UiState::Get().IsAlive(id) && m_mode == SEARCH_BAR_MODE_INPUT) {
        ShowKeypad();
    }
    return E_SUCCESS;
}

result SearchBar::SetButton(const pal::base::String& text, int actionId)
{
    m_buttonText = text;
    m_buttonActionId = actionId;
    m_hasButton = true;
    MarkChanged();
    return E_SUCCESS;
}

result SearchBar::SetButtonEnabled(bool enable)
{
    m_buttonEnabled = enable;
    return E_SUCCESS;
}

result SearchBar::SetButtonColor(SearchBarButtonStatus status, const Color& color)
{
    // The status is used as an array index below, so the range check must stay in front of it.
    if (status < SEARCH_BAR_BUTTON_STATUS_NORMAL || status > SEARCH_BAR_BUTTON_STATUS_DISABLED) {
        return E_INVALID_ARG;
    }
    m_buttonColors[status] = color;
    return E_SUCCESS;
}

result SearchBar::SetButtonTextColor(SearchBarButtonStatus status, const Color& color)
{
    if (status < SEARCH_BAR_BUTTON_STATUS_NORMAL || status > SEARCH_BAR_BUTTON_STATUS_DISABLED) {
        return E_INVALID_ARG;
    }
    m_buttonTextColors[status] = color;
    return E_SUCCESS;
}

result SearchBar::SetColor(const Color& color)
{
    m_color = color;
    return E_SUCCESS;
}

result SearchBar::SetContentAreaVisible(bool visible)
{
    m_contentVisible = visible;
    return E_SUCCESS;
}

result SearchBar::AddSearchBarEventListener(ISearchBarEventListener& listener)
{
    return detail::AddListener(m_searchBarListeners, listener);
}

result SearchBar::RemoveSearchBarEventListener(ISearchBarEventListener& listener)
{
    return detail::RemoveListener(m_searchBarListeners, listener);
}

result SearchBar::AddActionEventListener(IActionEventListener& listener)
{
    return detail::AddListener(m_actionListeners, listener);
}

result SearchBar::RemoveActionEventListener(IActionEventListener& listener)
{
    return detail::RemoveListener(m_actionListeners, listener);
}

void SearchBar::OnFieldTapped()
{
    if (m_mode == SEARCH_BAR_MODE_NORMAL) {
        SetMode(SEARCH_BAR_MODE_INPUT);
    } else {
        ShowKeypad();
    }
}

void SearchBar::UserTapButton()
{
    if (!m_hasButton || !m_buttonEnabled) {
        return;
    }
    if (m_buttonActionId < 0) {
        SetMode(SEARCH_BAR_MODE_NORMAL);  // a bar without an action of its own cancels the search
        return;
    }
    // Copied so that every listener gets the same id, even if one of them calls SetButton
    // meanwhile.
    const int actionId = m_buttonActionId;
    detail::Notify(detail::ControlPeer::Id(*this), m_actionListeners,
                   [this, actionId](IActionEventListener& l) { l.OnActionPerformed(*this, actionId); });
}

void SearchBar::Describe(detail::ViewNode& node) const
{
    node.kind = "SearchBar";
    DescribeEdit(node);
    node.background = m_color;
    node.Prop("mode", static_cast<int>(m_mode));
    if (m_hasButton && m_mode == SEARCH_BAR_MODE_INPUT) {
        detail::ViewPart part;
        part.text = m_buttonText;
        part.actionId = m_buttonActionId;
        part.enabled = m_buttonEnabled;
        // The button sits at the right edge with a margin around it: a bar of 480 x 80 gives x =
        // 480 - 120 - 6 = 354, y = 6, width 120 and height 80 - 12 = 68.
        part.rect = Rectangle(GetWidth() - BUTTON_WIDTH - MARGIN, MARGIN, BUTTON_WIDTH, GetHeight() - 2 * MARGIN);
        part.color = m_buttonColors[m_buttonEnabled ? SEARCH_BAR_BUTTON_STATUS_NORMAL : SEARCH_BAR_BUTTON_STATUS_DISABLED];
        part.textColor = m_buttonTextColors[SEARCH_BAR_BUTTON_STATUS_NORMAL];
        node.parts.push_back(part);
    }
}

}  // namespace pal::ui::controls
