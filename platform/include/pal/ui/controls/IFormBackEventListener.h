#pragma once
// The back key of the current form (or its footer's back button) calls the form's back listener;
// without a listener the back key does nothing.
namespace pal::ui::controls {

class Form;

class IFormBackEventListener {
public:
    virtual ~IFormBackEventListener() = default;
    virtual void OnFormBackRequested(Form& source) = 0;
};

}  // namespace pal::ui::controls
