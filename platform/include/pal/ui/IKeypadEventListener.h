#pragma once
// The on-screen keypad of an edit field or search bar. Opening: OnKeypadWillOpen, then
// OnKeypadOpened; closing: OnKeypadClosed. The keypad's action key reports OnKeypadActionPerformed
// with the field's keypad action (4 search/done, 8 enter) and leaves the keypad open.
namespace pal::ui {

class Control;

enum KeypadAction {
    KEYPAD_ACTION_GO = 1,
    KEYPAD_ACTION_NEXT = 2,
    KEYPAD_ACTION_SEND = 3,
    KEYPAD_ACTION_SEARCH = 4,  // also "done"
    KEYPAD_ACTION_DONE = KEYPAD_ACTION_SEARCH,
    KEYPAD_ACTION_LOGIN = 5,
    KEYPAD_ACTION_SIGN_IN = 6,
    KEYPAD_ACTION_JOIN = 7,
    KEYPAD_ACTION_ENTER = 8,
};

class IKeypadEventListener {
public:
    virtual ~IKeypadEventListener() = default;
    virtual void OnKeypadWillOpen(Control&) {}
    virtual void OnKeypadOpened(Control& source) = 0;
    virtual void OnKeypadClosed(Control& source) = 0;
    virtual void OnKeypadActionPerformed(Control& source, KeypadAction keypadAction) = 0;
};

}  // namespace pal::ui
