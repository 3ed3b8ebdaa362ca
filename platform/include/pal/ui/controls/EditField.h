/*
 * Adds an input style to EditControl, which supplies the text, keypad and listener handling.
 */
#pragma once
// A one-line text input (see EditControl for the event contract).
#include "pal/ui/controls/EditControl.h"

namespace pal::ui::controls {

enum EditFieldStyle {
    EDIT_FIELD_STYLE_NORMAL = 0,
    EDIT_FIELD_STYLE_PASSWORD = 1,
    EDIT_FIELD_STYLE_EMAIL = 2,
    EDIT_FIELD_STYLE_URL = 3,
    EDIT_FIELD_STYLE_NUMBER = 4,
    EDIT_FIELD_STYLE_PHONE_NUMBER = 5,
};

class EditField : public EditControl {
public:
    EditField() = default;
    ~EditField() override = default;
    // Leaving out the limit asks for 100 characters, not the 1000 that EditControl's m_limit
    // starts with.
    result Construct(const pal::graphics::Rectangle& rect, EditFieldStyle style = EDIT_FIELD_STYLE_NORMAL,
                     int limitLength = 100);
    EditFieldStyle GetStyle() const { return m_style; }

private:
    friend class detail::ControlPeer;
    void Describe(detail::ViewNode& node) const override;
    // Has no setter of its own; the style is given through Construct.
    EditFieldStyle m_style = EDIT_FIELD_STYLE_NORMAL;
};

}  // namespace pal::ui::controls
