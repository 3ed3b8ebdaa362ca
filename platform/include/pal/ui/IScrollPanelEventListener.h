#pragma once
// Registered on an edit field inside a scroll panel. OnOtherControlSelected: the focus moved from the
// field to another control (a tap elsewhere). The overlay callbacks are for the field's overlay
// keypad window (ScrollPanel::CloseOverlayWindow closes it).
namespace pal::ui {

class Control;

class IScrollPanelEventListener {
public:
    virtual ~IScrollPanelEventListener() = default;
    virtual void OnOverlayControlCreated(const Control&) {}
    virtual void OnOverlayControlOpened(const Control&) {}
    virtual void OnOverlayControlClosed(const Control&) {}
    virtual void OnOtherControlSelected(const Control& source) = 0;
};

}  // namespace pal::ui
