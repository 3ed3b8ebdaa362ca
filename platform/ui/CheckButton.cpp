/*
 * Adds a selected state to Button: each tap that HandleTap lets through flips it and reports the
 * action id for the new state.
 */
#include "pal/ui/controls/CheckButton.h"

#include "ControlPeer_p.h"
#include "UiState_p.h"

namespace pal::ui::controls {

result CheckButton::Construct(const pal::graphics::Rectangle& rect, CheckButtonStyle style,
                              const pal::base::String& text)
{
    m_style = style;
    return Button::Construct(rect, text);
}

void CheckButton::SetActionId(int checkedActionId, int uncheckedActionId, int selectedActionId)
{
    m_checkedId = checkedActionId;
    m_uncheckedId = uncheckedActionId;
    m_selectedId = selectedActionId;
}

void CheckButton::SetSelected(bool select)
{
    // Selecting from code sends no action event; only a tap does.
    m_selected = select;
    MarkChanged();
}

void CheckButton::OnTapped()
{
    // The state changes before listeners are told, so they read the new value. With ids 10 and 11,
    // the first tap on an unselected button reports 10, the next 11.
    m_selected = !m_selected;
    MarkChanged();
    NotifyAction(m_selected ? m_checkedId : m_uncheckedId);
}

void CheckButton::Describe(detail::ViewNode& node) const
{
    Button::Describe(node);
    node.kind = "CheckButton";
    // Drops the "action" property that Button::Describe added.
    node.props.clear();
    node.background = pal::graphics::Color(0, 0, 0, 0);
    node.textColor = GetTextColor();
    node.Prop("selected", m_selected);
    node.Prop("style", static_cast<int>(m_style));
}

}  // namespace pal::ui::controls
