#pragma once
// What the screen shows now, as view nodes with screen coordinates: the current form (its header
// and footer first), then the shown popups, context menus and message boxes in show order. Read by
// the text snapshot, the renderer and the test driver.
#include <string>
#include <vector>

#include "pal/ui/Control.h"
#include "ViewNode_p.h"

namespace pal::ui::detail {

struct ScreenView {
    bool hasForm = false;
    ViewNode form;
    std::vector<ViewNode> popups;
    std::vector<ViewNode> menus;
    std::vector<ViewNode> boxes;
    int width = 480;
    int height = 800;
};

class ScreenWalker {
public:
    static ScreenView Capture();
    // One control and its shown descendants, bounds on the screen.
    static ViewNode Walk(const Control& control);
    // The stable text of a captured screen.
    static std::string Snapshot(const ScreenView& screen);
};

}  // namespace pal::ui::detail
