#pragma once
// Laid-out text as a value: what a canvas draws and what list items keep. Coordinates are relative to
// the text's box. Used inside the layer (canvas, list items) and by tests reading a display list.
#include <vector>

#include "pal/base/String.h"
#include "pal/graphics/Color.h"
#include "pal/graphics/Dimension.h"
#include "pal/graphics/Rectangle.h"

namespace pal::graphics::internal {

// Characters of one element on one line, in one colour and font.
struct TextRun {
    pal::base::String text;
    Rectangle bounds;  // x, y of the run's top left; width its advance; height its line's height
    Color color;
    int fontStyle = 1;
    int fontSize = 0;
    int baseline = 0;  // distance from the line's top to the baseline
};

struct TextLayout {
    Dimension box;            // the box the text was laid out in
    Dimension extent;         // widest line, sum of the line heights (all lines)
    int lineCount = 0;        // all lines
    int displayLineCount = 0; // lines inside the box's height
    std::vector<TextRun> runs;  // only the lines inside the box, after alignment and abbreviation

    // Every visible run's text; lines separated by "\n".
    pal::base::String GetVisibleText() const;
};

}  // namespace pal::graphics::internal
