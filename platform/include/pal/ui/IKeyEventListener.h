#pragma once
// Hardware keys reach the key listeners of the current form and of the focused control. The back
// key is not a key event: it goes to the form's IFormBackEventListener.
namespace pal::ui {

class Control;

enum KeyCode {
    KEY_INVALID = 0,
    KEY_SIDE_UP = 1,
    KEY_SIDE_DOWN = 2,
    KEY_OK = 3,
    KEY_CLEAR = 4,
    KEY_CAMERA = 5,
    KEY_POWER_HOLD = 6,  // the side key that switches the screen on
    KEY_ENTER = 7,
    KEY_BACKSPACE = 8,
    KEY_MENU = 9,
};

class IKeyEventListener {
public:
    virtual ~IKeyEventListener() = default;
    virtual void OnKeyPressed(const Control& source, KeyCode keyCode) = 0;
    virtual void OnKeyReleased(const Control& source, KeyCode keyCode) = 0;
    virtual void OnKeyLongPressed(const Control&, KeyCode) {}
};

}  // namespace pal::ui
