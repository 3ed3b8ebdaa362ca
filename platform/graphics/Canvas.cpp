/*
 * Draws shapes, bitmaps and text into an area of a raster surface and records each painted
 * operation on that surface. A drawing call checks its state and arguments, paints through an
 * AreaPainter that shifts the origin and clips, then builds a DrawOp in surface coordinates and
 * passes it to Record. Text takes another path: it is laid out into runs first, and the glyphs are
 * then written into the image without QPainter. Colours, font and line settings are plain state
 * that later calls read.
 */
#include "pal/graphics/Canvas.h"

#include <QPainter>
#include <algorithm>

#include "FontEngine_p.h"
#include "NinePatch_p.h"
#include "Report_p.h"
#include "TextLayouter_p.h"
#include "TextMetrics_p.h"
#include "pal/graphics/Bitmap.h"
#include "pal/graphics/EnrichedText.h"
#include "pal/graphics/internal/BitmapAccess.h"
#include "pal/graphics/internal/CanvasAccess.h"
#include "pal/graphics/internal/CanvasSurface.h"
#include "pal/graphics/internal/QtBridge_p.h"

namespace pal::graphics {

namespace {

using internal::DrawOp;
using internal::DrawOpKind;

QRect ToQRect(const Rectangle& r) { return QRect(r.x, r.y, r.width, r.height); }

QColor ToQColor(const Color& c) { return QColor(c.GetRed(), c.GetGreen(), c.GetBlue(), c.GetAlpha()); }

// Paints into the canvas's area of its surface, in the canvas's coordinates, clipped to the area.
class AreaPainter {
public:
    // Binds a QPainter to the surface's image, so the surface must outlive this object. With an
    // origin of (10, 20), local point (0, 0) lands on pixel (10, 20).
    AreaPainter(internal::CanvasSurface& surface, const Point& origin, const Dimension& size)
        : m_image(internal::BitmapImage(surface.GetRaster())),
          m_clip(QRect(origin.x, origin.y, size.width, size.height).intersected(m_image.rect())),
          m_painter(&m_image)
    {
        // Set before the translation because Qt reads the clip in the coordinates current at the
        // call; afterwards the origin would be added twice.
        m_painter.setClipRect(m_clip);
        m_painter.translate(origin.x, origin.y);
        m_painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    }
    QPainter& Painter() { return m_painter; }
    QImage& Image() { return m_image; }
    const QRect& Clip() const { return m_clip; }
    // Detaches the painter early, so that the image can be written directly or the operation
    // recorded with painting finished.
    void End() { m_painter.end(); }

private:
    // Must stay declared before m_clip and m_painter: members are initialised in declaration order
    // and both initialisers use it.
    QImage& m_image;
    QRect m_clip;
    QPainter m_painter;
};

// Shifts the rectangle to surface coordinates: local (5, 5) with origin (10, 20) is recorded at
// (15, 25). It isn't clipped, so a recorded rectangle can reach past the canvas area.
DrawOp MakeOp(DrawOpKind kind, const Rectangle& localRect, const Point& origin)
{
    DrawOp op;
    op.kind = kind;
    op.rect = Rectangle(localRect.x + origin.x, localRect.y + origin.y, localRect.width, localRect.height);
    return op;
}

void SetBitmap(DrawOp& op, const Bitmap& bitmap)
{
    op.bitmapId = internal::BitmapAccess::GetId(bitmap);
    op.bitmapName = internal::BitmapAccess::GetName(bitmap);
    op.bitmapSize = Dimension(bitmap.GetWidth(), bitmap.GetHeight());
}

// Glyphs go straight into the pixels (FreeType), at the positions the active metrics give.
void PaintLayout(QImage& image, const QRect& clip, const Point& boxOnSurface, const internal::TextLayout& layout)
{
    const QRect box(boxOnSurface.x, boxOnSurface.y, layout.box.width, layout.box.height);
    // Glyphs are cut at both the canvas area and the layout box, so an overhanging glyph does not
    // mark pixels outside the text's own box.
    const QRect area = clip.intersected(box);
    if (area.isEmpty()) return;
    internal::FontEngine& engine = internal::FontEngine::GetInstance();
    for (const internal::TextRun& run : layout.runs) {
        const std::u16string& text = run.text.ToU16();
        // Run bounds are relative to the layout box, and the baseline is relative to the top of
        // the run, hence the sums.
        int penX = boxOnSurface.x + run.bounds.x;
        const int baselineY = boxOnSurface.y + run.bounds.y + run.baseline;
        for (std::size_t i = 0; i < text.size();) {
            // DecodeAt reports how many UTF-16 units it consumed, so a character stored as a
            // surrogate pair is drawn and advanced once.
            std::size_t used = 1;
            const char32_t c = internal::DecodeAt(text, i, text.size(), used);
            i += used;
            engine.DrawGlyph(image, area, penX, baselineY, c, run.fontStyle == FONT_STYLE_BOLD, run.fontSize,
                             run.color.GetRGB32());
            // Font::GetTextExtent sums the same advance, which keeps drawn text as wide as it was
            // measured.
            penX += internal::GetCharAdvance(run.fontStyle, run.fontSize, c);
        }
    }
}

// Checks, paints and records one bitmap operation; area is in the canvas's coordinates.
template <typename Paint>
result DrawBitmapOp(const Canvas& canvas, DrawOpKind kind, const Rectangle& area, const Bitmap& bitmap, Paint paint)
{
    const auto surface = internal::CanvasAccess::GetSurface(canvas);
    if (!surface) return internal::Report(E_INVALID_STATE);
    // An area with a zero side is an error here, whereas Clear, DrawRectangle and FillRectangle
    // accept one.
    if (bitmap.GetBitsPerPixel() == 0 || area.width <= 0 || area.height <= 0) return internal::Report(E_INVALID_ARG);
    const Rectangle onSurface = internal::CanvasAccess::GetSurfaceArea(canvas);
    const Point origin(onSurface.x, onSurface.y);
    AreaPainter p(*surface, origin, Dimension(onSurface.width, onSurface.height));
    paint(p.Painter());
    p.End();
    DrawOp op = MakeOp(kind, area, origin);
    SetBitmap(op, bitmap);
    surface->Record(std::move(op));
    return internal::Report(E_SUCCESS);
}

}  // namespace

Canvas::Canvas() = default;

Canvas::~Canvas() = default;

bool Canvas::IsConstructed() const { return m_surface != nullptr; }

// Makes a surface of exactly the given size. Bounds of (30, 40, 100, 50) give a 100 by 50 raster
// with origin (0, 0), while GetBounds still returns the position (30, 40). Members change only
// after the surface exists, so a failed call can be repeated.
result Canvas::Construct(const Rectangle& bounds)
{
    if (IsConstructed()) return internal::Report(E_INVALID_STATE);
    if (bounds.width <= 0 || bounds.height <= 0) return internal::Report(E_INVALID_ARG);
    auto surface = internal::CanvasSurface::Create(Dimension(bounds.width, bounds.height));
    if (!surface) return internal::Report(E_OUT_OF_MEMORY);
    m_surface = std::move(surface);
    m_bounds = bounds;
    m_origin = Point(0, 0);
    m_size = Dimension(bounds.width, bounds.height);
    // Replaces a font set before construction; colours and line settings chosen earlier are kept.
    m_font.Construct(FONT_STYLE_PLAIN, Font::DEFAULT_SIZE);
    return internal::Report(E_SUCCESS);
}

Rectangle Canvas::GetBounds() const { return m_bounds; }

result Canvas::Clear() { return Clear(Rectangle(0, 0, m_size.width, m_size.height)); }

result Canvas::Clear(const Rectangle& area)
{
    if (!IsConstructed()) return internal::Report(E_INVALID_STATE);
    if (area.width < 0 || area.height < 0) return internal::Report(E_INVALID_ARG);
    AreaPainter p(*m_surface, m_origin, m_size);
    // Source mode overwrites the old pixels, alpha included. With the default blending, a
    // transparent background colour would clear nothing.
    p.Painter().setCompositionMode(QPainter::CompositionMode_Source);
    p.Painter().fillRect(ToQRect(area), ToQColor(m_background));
    p.End();
    DrawOp op = MakeOp(DrawOpKind::Clear, area, m_origin);
    op.background = m_background;
    m_surface->Record(std::move(op));
    return internal::Report(E_SUCCESS);
}

result Canvas::SetBackgroundColor(const Color& color)
{
    m_background = color;
    return internal::Report(E_SUCCESS);
}

// Applies to outlines and plain strings drawn later; enriched text brings a colour with each
// element.
result Canvas::SetForegroundColor(const Color& color)
{
    m_foreground = color;
    return internal::Report(E_SUCCESS);
}

result Canvas::SetLineStyle(LineStyle style)
{
    if (style != LINE_STYLE_SOLID) return internal::Report(E_INVALID_ARG);
    m_lineStyle = style;
    return internal::Report(E_SUCCESS);
}

result Canvas::SetLineWidth(int width)
{
    if (width < 1) return internal::Report(E_INVALID_ARG);
    m_lineWidth = width;
    return internal::Report(E_SUCCESS);
}

result Canvas::SetFont(const Font& font)
{
    // Rejecting an unconstructed font here keeps the previous one in use, so DrawText can still
    // measure with it.
    if (!font.IsConstructed()) return internal::Report(E_INVALID_ARG);
    m_font = font;
    return internal::Report(E_SUCCESS);
}

result Canvas::DrawBitmap(const Point& at, const Bitmap& bitmap)
{
    // The bitmap's own size is the area, so this overload draws unscaled.
    const Rectangle area(at.x, at.y, bitmap.GetWidth(), bitmap.GetHeight());
    return DrawBitmapOp(*this, DrawOpKind::Bitmap, area, bitmap, [&](QPainter& painter) {
        painter.drawImage(QPoint(at.x, at.y), internal::BitmapImage(bitmap));
    });
}

result Canvas::DrawBitmap(const Rectangle& area, const Bitmap& bitmap)
{
    return DrawBitmapOp(*this, DrawOpKind::Bitmap, area, bitmap, [&](QPainter& painter) {
        // Scales the whole bitmap to the area, using the smooth transform that AreaPainter
        // switches on.
        painter.drawImage(ToQRect(area), internal::BitmapImage(bitmap));
    });
}

result Canvas::DrawNinePatchedBitmap(const Rectangle& area, const Bitmap& bitmap)
{
    return DrawBitmapOp(*this, DrawOpKind::NinePatchBitmap, area, bitmap, [&](QPainter& painter) {
        internal::NinePatch::Paint(painter, internal::BitmapImage(bitmap), ToQRect(area));
    });
}

// The line width is capped by the shorter side: width 50 on a 10 by 6 rectangle becomes 6 / 2 + 1
// = 4, and the top and bottom bands then cover it completely.
result Canvas::DrawRectangle(const Rectangle& area)
{
    if (!IsConstructed()) return internal::Report(E_INVALID_STATE);
    if (area.width < 0 || area.height < 0) return internal::Report(E_INVALID_ARG);
    // Four bands inside the rectangle, so the outline covers exactly line-width pixels on each side.
    const int lw = std::min(m_lineWidth, std::max(1, std::min(area.width, area.height) / 2 + 1));
    AreaPainter p(*m_surface, m_origin, m_size);
    const QColor color = ToQColor(m_foreground);
    QPainter& painter = p.Painter();
    // For a 10 by 8 rectangle at (0, 0) with line width 2, the top band takes rows 0 to 1, the
    // bottom band rows 6 to 7, and the sides rows 2 to 5 in columns 0 to 1 and 8 to 9.
    painter.fillRect(QRect(area.x, area.y, area.width, std::min(lw, area.height)), color);
    if (area.height > lw) {
        painter.fillRect(QRect(area.x, area.y + area.height - lw, area.width, lw), color);
        const int inner = area.height - 2 * lw;
        // The side bands fill only the rows left between top and bottom. Running them full height
        // would blend a translucent colour twice at the corners.
        if (inner > 0) {
            painter.fillRect(QRect(area.x, area.y + lw, std::min(lw, area.width), inner), color);
            if (area.width > lw) painter.fillRect(QRect(area.x + area.width - lw, area.y + lw, lw, inner), color);
        }
    }
    p.End();
    DrawOp op = MakeOp(DrawOpKind::Rectangle, area, m_origin);
    op.foreground = m_foreground;
    // The operation keeps the width that was set, not the capped one used for painting.
    op.lineWidth = m_lineWidth;
    op.lineStyle = m_lineStyle;
    m_surface->Record(std::move(op));
    return internal::Report(E_SUCCESS);
}

result Canvas::FillRectangle(const Color& color, const Rectangle& area)
{
    if (!IsConstructed()) return internal::Report(E_INVALID_STATE);
    if (area.width < 0 || area.height < 0) return internal::Report(E_INVALID_ARG);
    AreaPainter p(*m_surface, m_origin, m_size);
    // Blends a translucent colour over what is there, unlike Clear, and takes the colour from the
    // argument instead of the foreground.
    p.Painter().fillRect(ToQRect(area), ToQColor(color));
    p.End();
    DrawOp op = MakeOp(DrawOpKind::FillRectangle, area, m_origin);
    op.foreground = color;
    m_surface->Record(std::move(op));
    return internal::Report(E_SUCCESS);
}

result Canvas::DrawText(const Point& at, const EnrichedText& text)
{
    if (text.GetWidth() <= 0 || text.GetHeight() <= 0) return internal::Report(E_INVALID_ARG);
    return DrawLayout(at, text.GetLayout());
}

result Canvas::DrawText(const Point& at, const pal::base::String& text)
{
    if (!IsConstructed()) return internal::Report(E_INVALID_STATE);
    Dimension extent;
    if (m_font.GetTextExtent(text, text.GetLength(), extent) != E_SUCCESS) return internal::Report(E_INVALID_ARG);
    internal::TextLayoutRequest request;
    // An empty string measures 0 wide, so each side is raised to at least 1 to give the layouter a
    // non-empty box.
    request.box = Dimension(std::max(extent.width, 1), std::max(extent.height, 1));
    request.pieces.push_back({text.ToU16(), m_font.GetStyle(), m_font.GetSize(), m_foreground});
    return DrawLayout(at, internal::TextLayouter::LayOut(request));
}

result Canvas::DrawLayout(const Point& at, const internal::TextLayout& layout)
{
    if (!IsConstructed()) return internal::Report(E_INVALID_STATE);
    AreaPainter p(*m_surface, m_origin, m_size);
    // The AreaPainter serves only to find the image and the clip; its painter is closed before
    // glyphs are written to the pixels.
    p.End();
    // PaintLayout expects surface coordinates, so the origin is added here; MakeOp adds it by
    // itself and therefore gets the local position.
    PaintLayout(p.Image(), p.Clip(), Point(m_origin.x + at.x, m_origin.y + at.y), layout);
    DrawOp op = MakeOp(DrawOpKind::Text, Rectangle(at.x, at.y, layout.box.width, layout.box.height), m_origin);
    op.text = layout.GetVisibleText();
    op.layout = layout;
    // There is one foreground for the operation, so the first run's colour stands for the text;
    // the stored layout still holds the colour of each run.
    op.foreground = layout.runs.empty() ? m_foreground : layout.runs.front().color;
    m_surface->Record(std::move(op));
    return internal::Report(E_SUCCESS);
}

}  // namespace pal::graphics
