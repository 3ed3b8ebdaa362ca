#pragma once
// Binds a named button of a layout to an action: looks it up in the container (searching the
// children's children too), then sets its action id and adds the listener. GetButton() is null
// when no button of that name exists.
#include "Osp.h"
#include "pal/base/String.h"
#include "pal/ui/Container.h"
#include "pal/ui/IActionEventListener.h"
#include "pal/ui/controls/Button.h"

class BuildButton {
public:
    BuildButton(Osp::Ui::Container& form, const Osp::Base::String& name, Osp::Ui::IActionEventListener& listener,
                int actionId);

    Osp::Ui::Controls::Button* GetButton() const { return m_button; }

private:
    Osp::Ui::Controls::Button* m_button = nullptr;
};
