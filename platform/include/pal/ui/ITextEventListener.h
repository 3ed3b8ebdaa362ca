#pragma once
// One OnTextValueChanged per edit the user makes (a typed character, a deletion, a paste); never for
// SetText or Clear called by the application. OnTextValueChangeCanceled when the user aborts an edit.
namespace pal::ui {

class Control;

class ITextEventListener {
public:
    virtual ~ITextEventListener() = default;
    virtual void OnTextValueChanged(const Control& source) = 0;
    virtual void OnTextValueChangeCanceled(const Control&) {}
};

}  // namespace pal::ui
