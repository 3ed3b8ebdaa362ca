#pragma once
// The layer's description of what a control shows, read by the text snapshot and the renderer.
// Controls fill it in Describe(); bounds are relative to the parent's client area until the screen
// walker makes them absolute.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "pal/base/String.h"
#include "pal/graphics/Bitmap.h"
#include "pal/graphics/Color.h"
#include "pal/graphics/Rectangle.h"
#include "pal/graphics/internal/CanvasSurface.h"
#include "pal/graphics/internal/TextLayout.h"

namespace pal::ui::detail {

struct ViewElement {
    enum Kind { TEXT, BITMAP, RICH } kind = TEXT;
    int id = -1;
    pal::graphics::Rectangle rect;  // in the row
    pal::base::String text;
    pal::base::String imageName;
    int textSize = 0;
    pal::graphics::Color color;
    int hAlign = 0;  // 0 left, 1 centre, 2 right
    int vAlign = 1;  // 0 top, 1 middle, 2 bottom
    std::shared_ptr<pal::graphics::Bitmap> bitmap;
};

struct ViewRow {
    std::string address;  // "3", or "1.2" for group 1 item 2, "1" with header=true for a group header
    bool header = false;
    bool empty = false;  // the provider gave no item
    int annex = 0;
    bool checked = false;
    bool enabled = true;
    pal::graphics::Rectangle rect;  // in the list
    pal::graphics::Color background{255, 255, 255, 255};
    std::vector<ViewElement> elements;
};

// A button-like part of a control (header buttons, footer items, menu items, search-bar button).
struct ViewPart {
    pal::base::String text;
    int actionId = -1;
    bool enabled = true;
    pal::graphics::Rectangle rect;  // in the control
    pal::graphics::Color color;
    pal::graphics::Color textColor{255, 255, 255, 255};
    std::shared_ptr<pal::graphics::Bitmap> icon;
    pal::base::String iconName;
};

struct ViewNode {
    std::string kind;  // "Form", "Label", ...
    pal::base::String name;
    pal::graphics::Rectangle bounds;  // relative to the parent's client area; absolute after the walk
    pal::graphics::Rectangle clientArea;  // for containers: where children sit, relative to bounds
    bool shown = true;
    bool enabled = true;
    bool focused = false;
    pal::base::String text;
    pal::base::String guideText;
    int textSize = 0;
    int hAlign = 0;
    int vAlign = 1;
    bool bold = false;
    pal::graphics::Color background{0, 0, 0, 0};
    pal::graphics::Color textColor{0, 0, 0, 255};
    std::shared_ptr<pal::graphics::Bitmap> image;  // background picture
    pal::base::String imageName;
    // Extra state for the snapshot, in order ("checked=true", "mode=1", ...).
    std::vector<std::pair<std::string, std::string>> props;
    std::vector<ViewPart> parts;
    std::vector<ViewRow> rows;
    std::shared_ptr<pal::graphics::internal::CanvasSurface> surface;  // a form's canvas drawing
    pal::graphics::Rectangle surfaceRect;  // where the surface lies, relative to bounds
    std::vector<ViewNode> children;

    void Prop(const char* key, const std::string& value) { props.emplace_back(key, value); }
    void Prop(const char* key, bool value) { props.emplace_back(key, value ? "true" : "false"); }
    void Prop(const char* key, int value) { props.emplace_back(key, std::to_string(value)); }
};

}  // namespace pal::ui::detail
