#pragma once
// The application's one window (480 x 800). It owns its forms.
// - AddControl(form) takes ownership and calls the form's OnInitializing at once; a non-zero result
//   makes AddControl fail with it, and the caller keeps the form. Adding an added form again does
//   nothing.
// - RemoveControl(form) calls OnTerminating, then destroys the form; while one of the layer's
//   callbacks is running the destruction waits until it returns. Removing the current form leaves
//   no current form until the next SetCurrentForm.
// - SetCurrentForm makes an added form the one shown and the one that gets input and keys.
// - At the end of the application the frame removes every form, in the order they were added.
#include <cstdint>

#include "pal/ui/Container.h"

namespace pal::ui::controls {

class Form;

class Frame : public Container {
public:
    Frame();
    ~Frame() override;

    result AddControl(const Control& control) override;
    result RemoveControl(const Control& control) override;
    result SetCurrentForm(const Form& form);
    Form* GetCurrentForm() const;  // null also when the current form was deleted
    // Removes every form (OnTerminating each, then destroys); used when the application ends.
    void RemoveAllForms();

private:
    friend class detail::ControlPeer;
    void Describe(detail::ViewNode& node) const override;
    std::uint64_t m_currentId = 0;  // looked up again: a form may be deleted directly
};

}  // namespace pal::ui::controls
