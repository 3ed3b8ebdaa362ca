#pragma once
// The one line breaker behind measuring and drawing text.
#include <string>
#include <vector>

#include "pal/graphics/Color.h"
#include "pal/graphics/Dimension.h"
#include "pal/graphics/GraphicsTypes.h"
#include "pal/graphics/internal/TextLayout.h"

namespace pal::graphics::internal {

struct TextPiece {
    std::u16string text;
    int fontStyle = 1;
    int fontSize = 0;
    Color color;
};

struct TextLayoutRequest {
    Dimension box;
    TextHorizontalAlignment horizontal = TEXT_ALIGNMENT_LEFT;
    TextVerticalAlignment vertical = TEXT_ALIGNMENT_TOP;
    TextWrapStyle wrap = TEXT_WRAP_NONE;
    bool abbreviate = false;
    std::vector<TextPiece> pieces;
};

class TextLayouter {
public:
    // Hard line breaks ("\n") always end a line; "\r" is ignored. Lines break by the wrap style;
    // a blank at which a line breaks is dropped. Empty text has no line.
    static TextLayout LayOut(const TextLayoutRequest& request);
};

}  // namespace pal::graphics::internal
