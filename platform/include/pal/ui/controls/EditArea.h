#pragma once
// A multi-line text input (see EditControl for the event contract).
#include "pal/ui/controls/EditControl.h"

namespace pal::ui::controls {

class EditArea : public EditControl {
public:
    EditArea() = default;
    ~EditArea() override = default;
    result Construct(const pal::graphics::Rectangle& rect, int limitLength = 1000);

private:
    friend class detail::ControlPeer;
    void Describe(detail::ViewNode& node) const override;
};

}  // namespace pal::ui::controls
