/*
 * Wires a named form button to its listener; a missing name or a control of another class leaves
 * nothing wired.
 */
#include "common/BuildButton.h"

BuildButton::BuildButton(Osp::Ui::Container& form, const Osp::Base::String& name,
                         Osp::Ui::IActionEventListener& listener, int actionId)
    : m_button(dynamic_cast<Osp::Ui::Controls::Button*>(form.GetControl(name, true)))
{
    if (m_button != nullptr) {
        m_button->SetActionId(actionId);
        m_button->AddActionEventListener(listener);
    }
}
