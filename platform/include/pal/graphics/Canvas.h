#pragma once
// A drawing area. Every operation is rasterised into the canvas's surface and recorded in the
// surface's display list (pal/graphics/internal/CanvasSurface.h), in the surface's coordinates.
// Coordinates given to a canvas are relative to its own top left; drawing is clipped to the canvas.
// A canvas made with Construct(rect) has its own surface of rect's size; GetBounds reports rect. The
// UI layer gives forms' canvases that share the form's surface (internal::CanvasAccess).
// Defaults: foreground black, background white, line width 1, solid lines, a plain font of
// Font::DEFAULT_SIZE.
#include <memory>

#include "pal/base/Object.h"
#include "pal/base/Result.h"
#include "pal/base/String.h"
#include "pal/graphics/Color.h"
#include "pal/graphics/Dimension.h"
#include "pal/graphics/Font.h"
#include "pal/graphics/GraphicsTypes.h"
#include "pal/graphics/Point.h"
#include "pal/graphics/Rectangle.h"

namespace pal::graphics {

class Bitmap;
class EnrichedText;
namespace internal { class CanvasAccess; class CanvasSurface; struct TextLayout; }

class Canvas : public pal::base::Object {
public:
    Canvas();
    ~Canvas() override;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // A canvas of its own, of the rectangle's size (both sides at least 1), cleared to transparent.
    result Construct(const Rectangle& bounds);

    Rectangle GetBounds() const;

    // Fills the whole canvas (or an area of it) with the background colour.
    result Clear();
    result Clear(const Rectangle& area);
    result SetBackgroundColor(const Color& color);
    Color GetBackgroundColor() const { return m_background; }
    result SetForegroundColor(const Color& color);
    Color GetForegroundColor() const { return m_foreground; }
    result SetLineStyle(LineStyle style);  // only LINE_STYLE_SOLID
    LineStyle GetLineStyle() const { return m_lineStyle; }
    result SetLineWidth(int width);  // at least 1
    int GetLineWidth() const { return m_lineWidth; }
    result SetFont(const Font& font);
    const Font& GetFont() const { return m_font; }

    // The bitmap at its own size with its top left at the point.
    result DrawBitmap(const Point& at, const Bitmap& bitmap);
    // The bitmap scaled (bilinear) to fill the rectangle.
    result DrawBitmap(const Rectangle& area, const Bitmap& bitmap);
    // A nine-patch picture stretched to the rectangle: a 1-pixel border of opaque black markers on the
    // top row and left column marks the stretchable columns and rows (the border itself is not drawn);
    // a bitmap without markers keeps its outer thirds and stretches its middle third.
    result DrawNinePatchedBitmap(const Rectangle& area, const Bitmap& bitmap);
    // The outline inside the rectangle, line width thick, in the foreground colour.
    result DrawRectangle(const Rectangle& area);
    result FillRectangle(const Color& color, const Rectangle& area);
    // Laid-out text with the box's top left at the point, clipped to the box.
    result DrawText(const Point& at, const EnrichedText& text);
    // One line with the canvas's font and foreground colour, its top left at the point.
    result DrawText(const Point& at, const pal::base::String& text);

private:
    friend class internal::CanvasAccess;
    [[nodiscard]] bool IsConstructed() const;
    result DrawLayout(const Point& at, const internal::TextLayout& layout);

    std::shared_ptr<internal::CanvasSurface> m_surface;
    Rectangle m_bounds;   // as reported
    Point m_origin;       // the canvas's top left in its surface
    Dimension m_size;
    Color m_foreground{0, 0, 0, 255};
    Color m_background{255, 255, 255, 255};
    LineStyle m_lineStyle = LINE_STYLE_SOLID;
    int m_lineWidth = 1;
    Font m_font;
};

}  // namespace pal::graphics
