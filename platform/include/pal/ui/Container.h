#pragma once
// A control holding child controls. AddControl takes ownership: children are destroyed with their
// container, and RemoveControl destroys the child (deferred while a callback of it is running).
// GetControl looks a child up by its exact name; recursive also searches the children's children.
#include <vector>

#include "pal/ui/Control.h"

namespace pal::ui {

class Container : public Control {
public:
    Container() = default;
    ~Container() override;

    virtual result AddControl(const Control& control);
    virtual result RemoveControl(const Control& control);
    result RemoveControl(int index);
    void RemoveAllControls();
    Control* GetControl(const pal::base::String& name, bool recursive = false) const;
    Control* GetControl(int index) const;
    int GetControlCount() const { return static_cast<int>(m_children.size()); }
    bool IsAncestorOf(const Control& control) const;

protected:
    // Detaches a child without destroying it; the caller takes it over.
    void DetachControl(Control& control);
    // Destroys every child at once (destructors).
    void RemoveAllControlsNow();

private:
    friend class Control;
    friend class detail::ControlPeer;
    std::vector<Control*> m_children;
};

}  // namespace pal::ui
