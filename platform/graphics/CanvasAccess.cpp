/*
 * Lets internal code attach a Canvas to part of an existing surface, read that surface and area
 * back, and draw a finished layout on it.
 */
#include "pal/graphics/internal/CanvasAccess.h"

#include "Report_p.h"

namespace pal::graphics::internal {

result CanvasAccess::ConstructOnSurface(Canvas& canvas, std::shared_ptr<CanvasSurface> surface, const Rectangle& area)
{
    if (canvas.IsConstructed()) return Report(E_INVALID_STATE);
    if (!surface || area.width <= 0 || area.height <= 0) return Report(E_INVALID_ARG);
    const Dimension size = surface->GetSize();
    // The area must lie wholly inside the surface: on one 100 wide, x 60 with width 50 ends at 110
    // and is refused.
    if (area.x < 0 || area.y < 0 || area.x + area.width > size.width || area.y + area.height > size.height) {
        return Report(E_OUT_OF_RANGE);
    }
    canvas.m_surface = std::move(surface);
    canvas.m_bounds = area;
    // The canvas paints at this offset in the surface, where Canvas::Construct uses (0, 0).
    canvas.m_origin = Point(area.x, area.y);
    canvas.m_size = Dimension(area.width, area.height);
    canvas.m_font.Construct(FONT_STYLE_PLAIN, Font::DEFAULT_SIZE);
    return Report(E_SUCCESS);
}

// Null until the canvas is constructed, which DrawBitmapOp relies on for its state check.
std::shared_ptr<CanvasSurface> CanvasAccess::GetSurface(const Canvas& canvas) { return canvas.m_surface; }

Rectangle CanvasAccess::GetSurfaceArea(const Canvas& canvas)
{
    return Rectangle(canvas.m_origin.x, canvas.m_origin.y, canvas.m_size.width, canvas.m_size.height);
}

result CanvasAccess::DrawLayout(Canvas& canvas, const Point& at, const TextLayout& layout)
{
    return canvas.DrawLayout(at, layout);
}

}  // namespace pal::graphics::internal
