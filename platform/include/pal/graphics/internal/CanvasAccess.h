#pragma once
// Canvases over a shared surface, for the UI layer (a form's canvases) and tests.
#include <memory>

#include "pal/base/Result.h"
#include "pal/graphics/Canvas.h"
#include "pal/graphics/Rectangle.h"
#include "pal/graphics/internal/CanvasSurface.h"
#include "pal/graphics/internal/TextLayout.h"

namespace pal::graphics::internal {

class CanvasAccess {
public:
    // Makes canvas draw into the area of surface (in surface coordinates); GetBounds reports the area.
    // The area must lie inside the surface (E_OUT_OF_RANGE). E_INVALID_STATE when already constructed.
    static result ConstructOnSurface(Canvas& canvas, std::shared_ptr<CanvasSurface> surface, const Rectangle& area);
    static std::shared_ptr<CanvasSurface> GetSurface(const Canvas& canvas);  // null before Construct
    // Draws laid-out text (EnrichedText::GetLayout) as Canvas::DrawText does.
    static result DrawLayout(Canvas& canvas, const Point& at, const TextLayout& layout);
    // The canvas's area in its surface's coordinates.
    static Rectangle GetSurfaceArea(const Canvas& canvas);
};

}  // namespace pal::graphics::internal
