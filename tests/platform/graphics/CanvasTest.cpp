/*
 * Checks drawing through a canvas from two sides: the draw operations its surface records, and the
 * pixels left in the surface's raster. A test either creates a CanvasSurface and lays a canvas
 * over part of it, or constructs a canvas directly and reaches the surface behind it through
 * CanvasAccess. Paint turns pixel tables into source bitmaps, and Row reads spans of the raster
 * back for comparison. Objects are constructed before they draw, and these steps use ASSERT, so a
 * failed one ends the test before later checks rely on it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "PixelProbe.h"
#include "pal/graphics/Bitmap.h"
#include "pal/graphics/Canvas.h"
#include "pal/graphics/EnrichedText.h"
#include "pal/graphics/internal/BitmapAccess.h"
#include "pal/graphics/internal/CanvasAccess.h"
#include "pal/graphics/internal/CanvasSurface.h"
#include "pal/graphics/internal/TextMetrics.h"

using namespace pal::graphics;
using namespace pal::results;
using pal::base::String;
using internal::CanvasAccess;
using internal::CanvasSurface;
using internal::DrawOpKind;

namespace {

// Packed with alpha in the top byte, then red, green and blue, as in the ARGB8888 bitmaps that
// Paint makes. CLEAR has zero alpha, so an untouched pixel differs from opaque BLACK.
constexpr std::uint32_t RED = 0xFFFF0000u;
constexpr std::uint32_t GREEN = 0xFF00FF00u;
constexpr std::uint32_t BLUE = 0xFF0000FFu;
constexpr std::uint32_t WHITE = 0xFFFFFFFFu;
constexpr std::uint32_t BLACK = 0xFF000000u;
constexpr std::uint32_t CLEAR = 0x00000000u;

using pixelprobe::PixelAt;

// A bitmap from rows of pixels.
void Paint(Bitmap& bitmap, int width, int height, const std::uint32_t* pixels)
{
    // ASSERT_EQ can only stand in a void function, so the result goes out through the bitmap
    // parameter. A failure here leaves Paint but not the calling test.
    ASSERT_EQ(bitmap.Construct(Dimension(width, height), BITMAP_PIXEL_FORMAT_ARGB8888), E_SUCCESS);
    // The table is read row by row from the top and must hold width * height entries. In a 5-wide
    // table pixel (2, 1) is entry 1 * 5 + 2 = 7.
    pixelprobe::FillPixels(bitmap, [&](int x, int y) { return pixels[y * width + x]; });
}

// The colour of each pixel of a row of the canvas's raster.
std::vector<std::uint32_t> Row(const Canvas& canvas, int y, int from, int to)
{
    // The coordinates count from the surface's corner, not the canvas's, so a row can also show
    // pixels beside the canvas. The end column is exclusive.
    const auto surface = CanvasAccess::GetSurface(canvas);
    std::vector<std::uint32_t> row;
    for (int x = from; x < to; ++x) row.push_back(PixelAt(surface->GetRaster(), x, y));
    return row;
}

}  // namespace

TEST(Canvas, RecordsEveryOperationInSurfaceCoordinates)
{
    // A form-like surface with a canvas over part of it, as the UI layer makes them.
    auto surface = CanvasSurface::Create(Dimension(100, 80));
    ASSERT_TRUE(surface);
    Canvas canvas;
    // The canvas lies wholly inside the 100 x 80 surface. Its origin (10, 20) is what each
    // recorded rectangle below is shifted by.
    ASSERT_EQ(CanvasAccess::ConstructOnSurface(canvas, surface, Rectangle(10, 20, 50, 40)), E_SUCCESS);
    EXPECT_EQ(canvas.GetBounds(), Rectangle(10, 20, 50, 40));

    Bitmap icon;
    // The icon's pixels are never filled in, because this test looks at the recorded operations
    // and not at the raster.
    ASSERT_EQ(icon.Construct(Dimension(4, 3), BITMAP_PIXEL_FORMAT_ARGB8888), E_SUCCESS);
    internal::BitmapAccess::SetName(icon, String("/Common/Icon.png"));

    ASSERT_EQ(canvas.SetBackgroundColor(Color(1, 2, 3)), E_SUCCESS);
    ASSERT_EQ(canvas.Clear(), E_SUCCESS);
    ASSERT_EQ(canvas.DrawBitmap(Point(5, 6), icon), E_SUCCESS);
    ASSERT_EQ(canvas.DrawBitmap(Rectangle(0, 0, 8, 6), icon), E_SUCCESS);
    ASSERT_EQ(canvas.SetForegroundColor(Color(111, 58, 131, 255)), E_SUCCESS);
    ASSERT_EQ(canvas.SetLineStyle(LINE_STYLE_SOLID), E_SUCCESS);
    ASSERT_EQ(canvas.SetLineWidth(2), E_SUCCESS);
    ASSERT_EQ(canvas.DrawRectangle(Rectangle(1, 1, 20, 10)), E_SUCCESS);
    ASSERT_EQ(canvas.FillRectangle(Color(9, 9, 9), Rectangle(2, 3, 4, 5)), E_SUCCESS);
    ASSERT_EQ(canvas.DrawText(Point(3, 4), String("hi")), E_SUCCESS);

    const auto& ops = surface->GetDrawOps();
    // Ten calls give six operations: the four setters record nothing themselves, their values show
    // up in the draws that follow. The ASSERT also guards the indexing below.
    ASSERT_EQ(ops.size(), 6u);
    EXPECT_EQ(ops[0].kind, DrawOpKind::Clear);
    EXPECT_EQ(ops[0].rect, Rectangle(10, 20, 50, 40));
    EXPECT_EQ(ops[0].background, Color(1, 2, 3));
    EXPECT_EQ(ops[1].kind, DrawOpKind::Bitmap);
    // Drawn at a point, the bitmap keeps its own size: (5, 6) plus (10, 20) gives (15, 26), with 4
    // x 3 from the icon.
    EXPECT_EQ(ops[1].rect, Rectangle(15, 26, 4, 3));
    EXPECT_EQ(ops[1].bitmapId, internal::BitmapAccess::GetId(icon));
    EXPECT_EQ(ops[1].bitmapName, String("/Common/Icon.png"));
    // Drawn into a rectangle, the recorded size is the target's 8 x 6 and not the icon's 4 x 3.
    EXPECT_EQ(ops[2].rect, Rectangle(10, 20, 8, 6));
    EXPECT_EQ(ops[3].kind, DrawOpKind::Rectangle);
    EXPECT_EQ(ops[3].foreground, Color(111, 58, 131, 255));
    EXPECT_EQ(ops[3].lineWidth, 2);
    EXPECT_EQ(ops[3].lineStyle, LINE_STYLE_SOLID);
    EXPECT_EQ(ops[4].kind, DrawOpKind::FillRectangle);
    // A fill records the colour passed to it, although the canvas's foreground is still (111, 58,
    // 131).
    EXPECT_EQ(ops[4].foreground, Color(9, 9, 9));
    EXPECT_EQ(ops[5].kind, DrawOpKind::Text);
    EXPECT_EQ(ops[5].text, String("hi"));
    // The point (3, 4) is shifted to (13, 24), and two letters of 14 make the width 28. No font
    // was set on the canvas, so this also pins the size used without one.
    EXPECT_EQ(ops[5].rect, Rectangle(13, 24, 28, 30));  // size 24: letters 14, line 30

    EXPECT_EQ(canvas.SetLineWidth(0), E_INVALID_ARG);
    EXPECT_EQ(canvas.SetLineStyle(static_cast<LineStyle>(2)), E_INVALID_ARG);
    Canvas outside;
    // The area would end at column 60 + 50 = 110 of a surface 100 wide. It is refused, not cut to
    // fit.
    EXPECT_EQ(CanvasAccess::ConstructOnSurface(outside, surface, Rectangle(60, 0, 50, 10)), E_OUT_OF_RANGE);
}

TEST(Canvas, DrawingStaysInsideTheCanvasArea)
{
    auto surface = CanvasSurface::Create(Dimension(20, 4));
    Canvas canvas;
    ASSERT_EQ(CanvasAccess::ConstructOnSurface(canvas, surface, Rectangle(5, 0, 10, 4)), E_SUCCESS);
    // On the surface this fill would run from column -5 to 94, past both sides of the canvas,
    // which covers columns 5 to 14.
    ASSERT_EQ(canvas.FillRectangle(Color(RED), Rectangle(-10, 0, 100, 4)), E_SUCCESS);
    // Columns 3 to 16 are read: two left of the canvas, its ten, and two right of it. The outer
    // pairs exist on the surface, so they stay clear only because the fill is clipped to the
    // canvas.
    EXPECT_EQ(Row(canvas, 1, 3, 17), (std::vector<std::uint32_t>{CLEAR, CLEAR, RED, RED, RED, RED, RED, RED, RED, RED,
                                                                  RED, RED, CLEAR, CLEAR}));
}

TEST(Canvas, RectangleOutlineIsLineWidthThickInsideTheRectangle)
{
    Canvas canvas;
    ASSERT_EQ(canvas.Construct(Rectangle(0, 0, 8, 8)), E_SUCCESS);
    ASSERT_EQ(canvas.SetForegroundColor(Color(GREEN)), E_SUCCESS);
    ASSERT_EQ(canvas.SetLineWidth(2), E_SUCCESS);
    // The rectangle covers columns and rows 1 to 6. With the line growing inwards, 1, 2, 5 and 6
    // are painted and the 2 x 2 middle at 3 and 4 stays clear.
    ASSERT_EQ(canvas.DrawRectangle(Rectangle(1, 1, 6, 6)), E_SUCCESS);
    const std::uint32_t G = GREEN;
    // A line centred on the rectangle's edge would spill into row 0 here and row 7 below.
    EXPECT_EQ(Row(canvas, 0, 0, 8), (std::vector<std::uint32_t>{CLEAR, CLEAR, CLEAR, CLEAR, CLEAR, CLEAR, CLEAR, CLEAR}));
    EXPECT_EQ(Row(canvas, 1, 0, 8), (std::vector<std::uint32_t>{CLEAR, G, G, G, G, G, G, CLEAR}));
    EXPECT_EQ(Row(canvas, 2, 0, 8), (std::vector<std::uint32_t>{CLEAR, G, G, G, G, G, G, CLEAR}));
    // Row 3 crosses the hollow middle, so only the left and right sides show, each two pixels
    // thick.
    EXPECT_EQ(Row(canvas, 3, 0, 8), (std::vector<std::uint32_t>{CLEAR, G, G, CLEAR, CLEAR, G, G, CLEAR}));
    EXPECT_EQ(Row(canvas, 6, 0, 8), (std::vector<std::uint32_t>{CLEAR, G, G, G, G, G, G, CLEAR}));
    EXPECT_EQ(Row(canvas, 7, 0, 8), (std::vector<std::uint32_t>{CLEAR, CLEAR, CLEAR, CLEAR, CLEAR, CLEAR, CLEAR, CLEAR}));
}

TEST(Canvas, NinePatchWithMarkersStretchesOnlyTheMarkedMiddle)
{
    // 5 x 5: a border of markers around the middle pixel; content 3 x 3 with distinct corners.
    const std::uint32_t M = BLACK;
    // The top marker stands over column 2 and the left one beside row 2, so exactly one column and
    // one row may stretch. Differing corner colours would reveal a flipped or misplaced corner.
    const std::uint32_t pixels[] = {
        CLEAR, CLEAR, M,     CLEAR, CLEAR,
        CLEAR, RED,   WHITE, GREEN, CLEAR,
        M,     WHITE, BLUE,  WHITE, CLEAR,
        CLEAR, GREEN, WHITE, RED,   CLEAR,
        CLEAR, CLEAR, CLEAR, CLEAR, CLEAR,
    };
    Bitmap patch;
    Paint(patch, 5, 5, pixels);
    Canvas canvas;
    // Without its border the patch is 3 x 3. In a 7 x 5 target the corners take two columns and
    // two rows, leaving five columns and three rows for the stretched middle.
    ASSERT_EQ(canvas.Construct(Rectangle(0, 0, 7, 5)), E_SUCCESS);
    ASSERT_EQ(canvas.DrawNinePatchedBitmap(Rectangle(0, 0, 7, 5), patch), E_SUCCESS);
    // Corners keep one pixel; the middle row and column stretch; no marker is drawn.
    EXPECT_EQ(Row(canvas, 0, 0, 7), (std::vector<std::uint32_t>{RED, WHITE, WHITE, WHITE, WHITE, WHITE, GREEN}));
    // Row 2 lies in the stretched middle, so the single blue pixel fills all five columns between
    // the white edges.
    EXPECT_EQ(Row(canvas, 2, 0, 7), (std::vector<std::uint32_t>{WHITE, BLUE, BLUE, BLUE, BLUE, BLUE, WHITE}));
    EXPECT_EQ(Row(canvas, 4, 0, 7), (std::vector<std::uint32_t>{GREEN, WHITE, WHITE, WHITE, WHITE, WHITE, RED}));
    // The stretched pieces are recorded as a nine-patch operation, not as plain bitmap draws.
    EXPECT_EQ(CanvasAccess::GetSurface(canvas)->GetDrawOps().back().kind, DrawOpKind::NinePatchBitmap);
}

TEST(Canvas, NinePatchWithoutMarkersStretchesTheMiddleThird)
{
    // 3 x 1 (thirds of one pixel each); an opaque picture has no marker border.
    const std::uint32_t pixels[] = {RED, BLUE, GREEN};
    Bitmap patch;
    Paint(patch, 3, 1, pixels);
    Canvas canvas;
    // Six columns less one fixed pixel at each end leave four for the blue middle.
    ASSERT_EQ(canvas.Construct(Rectangle(0, 0, 6, 1)), E_SUCCESS);
    ASSERT_EQ(canvas.DrawNinePatchedBitmap(Rectangle(0, 0, 6, 1), patch), E_SUCCESS);
    EXPECT_EQ(Row(canvas, 0, 0, 6), (std::vector<std::uint32_t>{RED, BLUE, BLUE, BLUE, BLUE, GREEN}));
}

TEST(Canvas, DrawnTextIsACopyAndAreasCopyIntoBitmaps)
{
    Canvas canvas;
    ASSERT_EQ(canvas.Construct(Rectangle(0, 0, 120, 40)), E_SUCCESS);
    // A white ground is needed for the pixel counts below: on it, only glyphs can be dark.
    ASSERT_EQ(canvas.SetBackgroundColor(Color(WHITE)), E_SUCCESS);
    ASSERT_EQ(canvas.Clear(), E_SUCCESS);

    EnrichedText text;
    ASSERT_EQ(text.Construct(Dimension(100, 30)), E_SUCCESS);
    TextElement element;
    ASSERT_EQ(element.Construct(String("Hello")), E_SUCCESS);
    ASSERT_EQ(element.SetTextColor(Color(BLACK)), E_SUCCESS);
    ASSERT_EQ(text.Add(element), E_SUCCESS);
    ASSERT_EQ(canvas.DrawText(Point(10, 5), text), E_SUCCESS);
    // The caller reuses its element at once, as list rows do.
    ASSERT_EQ(text.Remove(element), E_SUCCESS);
    ASSERT_EQ(element.SetText(String("")), E_SUCCESS);

    const auto& op = CanvasAccess::GetSurface(canvas)->GetDrawOps().back();
    // The element's text is empty by now, so these values can only come from what was stored when
    // the text was drawn.
    EXPECT_EQ(op.text, String("Hello"));
    EXPECT_EQ(op.rect, Rectangle(10, 5, 100, 30));
    ASSERT_EQ(op.layout.runs.size(), 1u);
    EXPECT_EQ(op.layout.runs[0].text, String("Hello"));

    // The glyphs were rasterised inside the box, and an area copy carries them.
    Bitmap copy;
    // The area is the text's own box, so pixel (0, 0) of the copy is (10, 5) on the canvas.
    ASSERT_EQ(copy.Construct(canvas, Rectangle(10, 5, 100, 30)), E_SUCCESS);
    int dark = 0;
    for (int y = 0; y < 30; ++y) {
        // The lowest byte is blue. White has 255 there and black 0, so values below 128 count as
        // ink and faint edge pixels do not.
        for (int x = 0; x < 100; ++x) dark += (PixelAt(copy, x, y) & 0xFF) < 128 ? 1 : 0;
    }
    // A loose lower bound, so that the check does not hang on exact glyph shapes.
    EXPECT_GT(dark, 20);
    // The box ends at row 5 + 30 - 1 = 34, so row 38 must still be background across the full
    // width.
    for (int x = 0; x < 120; ++x) EXPECT_EQ(PixelAt(CanvasAccess::GetSurface(canvas)->GetRaster(), x, 38), WHITE);
    Bitmap outside;
    // Columns 100 to 129 would run past the canvas's width of 120.
    EXPECT_EQ(outside.Construct(canvas, Rectangle(100, 0, 30, 10)), E_OUT_OF_RANGE);
}
