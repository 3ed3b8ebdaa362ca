#pragma once
// One recorded drawing operation of a canvas surface's display list.
#include <cstdint>

#include "pal/base/String.h"
#include "pal/graphics/Color.h"
#include "pal/graphics/Rectangle.h"
#include "pal/graphics/internal/TextLayout.h"

namespace pal::graphics::internal {

enum class DrawOpKind {
    Clear,            // rect: the area cleared; background: its colour
    Bitmap,           // rect: where the bitmap landed (its own size or scaled)
    NinePatchBitmap,  // rect: the stretched area
    Rectangle,        // rect: the outline's outer edge; foreground, lineWidth, lineStyle
    FillRectangle,    // rect; foreground: the fill colour
    Text,             // rect: the text's box (EnrichedText) or its extent (plain text); layout, text
};

struct DrawOp {
    DrawOpKind kind = DrawOpKind::Clear;
    Rectangle rect;  // in surface coordinates, before clipping
    std::uint64_t bitmapId = 0;     // Bitmap identity (BitmapAccess::GetId), 0 for others
    pal::base::String bitmapName;   // where the bitmap came from (decoded file or resource path), may be empty
    Dimension bitmapSize;
    pal::base::String text;         // the visible text
    TextLayout layout;              // the laid-out text, in box coordinates
    Color foreground;
    Color background;
    int lineWidth = 0;
    int lineStyle = 0;
};

}  // namespace pal::graphics::internal
