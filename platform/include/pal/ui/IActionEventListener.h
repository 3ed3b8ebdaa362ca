#pragma once
// Buttons, check buttons, header and footer items, context-menu items and popup buttons report their
// action id here, after the control's own state change (a check button is already toggled).
namespace pal::ui {

class Control;

class IActionEventListener {
public:
    virtual ~IActionEventListener() = default;
    virtual void OnActionPerformed(const Control& source, int actionId) = 0;
};

}  // namespace pal::ui
