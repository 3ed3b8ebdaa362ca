#pragma once
// Text alignment inside a control's or an element's rectangle.
namespace pal::ui::controls {

enum HorizontalAlignment {
    ALIGNMENT_LEFT = 0,
    ALIGNMENT_CENTER = 1,
    ALIGNMENT_RIGHT = 2,
};

enum VerticalAlignment {
    ALIGNMENT_TOP = 0,
    ALIGNMENT_MIDDLE = 1,
    ALIGNMENT_BOTTOM = 2,
};

}  // namespace pal::ui::controls
