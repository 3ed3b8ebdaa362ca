#pragma once
// Builds forms and popups from the package's layout resources: res/layouts/<name>.xml (the format
// is described in res/layouts/README.md).
#include "pal/base/Result.h"
#include "pal/base/String.h"
#include "pal/graphics/Rectangle.h"

namespace pal::ui { class Control; }
namespace pal::ui::controls { class Form; class Popup; }

namespace pal::ui::detail {

class LayoutLoader {
public:
    // E_FILE_NOT_FOUND when there is no such resource, E_PARSING_FAILED when it is malformed (the
    // form or popup is then left without children).
    [[nodiscard]] static result LoadForm(pal::ui::controls::Form& form, const pal::base::String& name);
    [[nodiscard]] static result LoadPopup(pal::ui::controls::Popup& popup, const pal::base::String& name);

    // Control types that another module of the layer builds (the web control registers "Web"):
    // the factory returns a new control constructed with the bounds, or null on failure. An
    // element of a kind nobody registered is skipped.
    using ControlFactory = pal::ui::Control* (*)(const pal::graphics::Rectangle& bounds);
    static void RegisterControlType(const char* kind, ControlFactory factory);
};

}  // namespace pal::ui::detail
