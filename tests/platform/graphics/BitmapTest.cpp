/*
 * Exercises Bitmap: building it from a size, a pixel buffer or an area of another bitmap, then
 * locking, scaling and opacity. An object is unusable until one Construct succeeds, and it accepts
 * no second one. Whatever the format, pixels are seen as 32-bit words with alpha in the top byte,
 * written through the pointer that Lock gives and read back with PixelAt. Tests that write this
 * way unlock before they read or scale.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "PixelProbe.h"
#include "pal/base/ByteBuffer.h"
#include "pal/graphics/Bitmap.h"

using namespace pal::graphics;
using namespace pal::results;
using pal::base::ByteBuffer;

namespace {

using pixelprobe::PixelAt;

// Gives each pixel its own colour as long as the bitmap is at most 16 wide; beyond that, values
// repeat in the next row. Pixel (3, 2) gets 2 * 16 + 3 = 35, that is 0xFF000023.
void FillDistinct(Bitmap& bitmap)
{
    pixelprobe::FillPixels(bitmap, [](int x, int y) { return 0xFF000000u | static_cast<std::uint32_t>(y * 16 + x); });
}

}  // namespace

TEST(Bitmap, LockReportsThirtyTwoBitsAndPitchOfFourBytesPerPixelForEveryFormat)
{
    struct Case {
        BitmapPixelFormat format;
        int width;
        int height;
    };
    for (const Case c : {Case{BITMAP_PIXEL_FORMAT_ARGB8888, 3, 2}, Case{BITMAP_PIXEL_FORMAT_RGB565, 5, 7},
                         Case{BITMAP_PIXEL_FORMAT_ARGB8888, 1, 1}}) {
        SCOPED_TRACE(c.width);
        Bitmap bitmap;
        ASSERT_EQ(bitmap.Construct(Dimension(c.width, c.height), c.format), E_SUCCESS);
        EXPECT_EQ(bitmap.GetBitsPerPixel(), 32);
        BufferInfo info;
        ASSERT_EQ(bitmap.Lock(info), E_SUCCESS);
        EXPECT_EQ(info.width, c.width);
        EXPECT_EQ(info.height, c.height);
        // RGB565 also uses 4 bytes per pixel in memory: the bitmap 5 pixels wide has a pitch of
        // 20, not 10.
        EXPECT_EQ(info.pitch, c.width * 4);
        EXPECT_EQ(info.bitsPerPixel, 32);
        EXPECT_NE(info.pPixels, nullptr);
        EXPECT_EQ(bitmap.Unlock(), E_SUCCESS);
    }
}

TEST(Bitmap, RefusesBadConstruction)
{
    Bitmap bitmap;
    EXPECT_EQ(bitmap.Construct(Dimension(0, 4), BITMAP_PIXEL_FORMAT_ARGB8888), E_INVALID_ARG);
    EXPECT_EQ(bitmap.Construct(Dimension(4, 4), static_cast<BitmapPixelFormat>(7)), E_INVALID_ARG);
    // 100000 * 100000 pixels of 4 bytes are 40,000,000,000 bytes, more than 32 bits can count, so
    // a size check done in int would overflow.
    EXPECT_EQ(bitmap.Construct(Dimension(100000, 100000), BITMAP_PIXEL_FORMAT_ARGB8888), E_INVALID_ARG);
    BufferInfo info;
    // The refused attempts above must leave the object as if it had never been constructed, yet
    // still open to a valid Construct below.
    EXPECT_EQ(bitmap.Lock(info), E_INVALID_STATE);
    EXPECT_EQ(bitmap.GetBitsPerPixel(), 0);
    ASSERT_EQ(bitmap.Construct(Dimension(2, 2), BITMAP_PIXEL_FORMAT_ARGB8888), E_SUCCESS);
    // Even the same size and format are refused once the bitmap holds pixels.
    EXPECT_EQ(bitmap.Construct(Dimension(2, 2), BITMAP_PIXEL_FORMAT_ARGB8888), E_INVALID_STATE);
}

TEST(Bitmap, BuildsFromAPixelBufferOfEitherFormat)
{
    // ARGB8888: the words as they are.
    const std::uint32_t argb[] = {0x80112233u, 0xFF445566u};
    ByteBuffer wide;
    ASSERT_EQ(wide.Construct(reinterpret_cast<const pal::base::byte*>(argb), 0, 8, 8), E_SUCCESS);
    Bitmap a;
    ASSERT_EQ(a.Construct(wide, Dimension(2, 1), BITMAP_PIXEL_FORMAT_ARGB8888, BUFFER_SCALING_NONE), E_SUCCESS);
    // The alpha of 0x80 stays, and the colours are not multiplied by it.
    EXPECT_EQ(PixelAt(a, 0, 0), 0x80112233u);
    EXPECT_EQ(PixelAt(a, 1, 0), 0xFF445566u);

    // RGB565: expanded and opaque.
    const std::uint16_t rgb565[] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    ByteBuffer narrow;
    // Again 8 bytes, but at 2 bytes per pixel they fill four pixels, row by row, so the third
    // value lands at (0, 1).
    ASSERT_EQ(narrow.Construct(reinterpret_cast<const pal::base::byte*>(rgb565), 0, 8, 8), E_SUCCESS);
    Bitmap b;
    ASSERT_EQ(b.Construct(narrow, Dimension(2, 2), BITMAP_PIXEL_FORMAT_RGB565, BUFFER_SCALING_NONE), E_SUCCESS);
    // 0xF800 holds the red value 31, the most that 5 bits allow. It must widen to 255; a plain
    // shift by 3 would give only 248.
    EXPECT_EQ(PixelAt(b, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(b, 1, 0), 0xFF00FF00u);
    EXPECT_EQ(PixelAt(b, 0, 1), 0xFF0000FFu);
    EXPECT_EQ(PixelAt(b, 1, 1), 0xFFFFFFFFu);

    // A buffer too short for the size is refused rather than read past its end.
    Bitmap c;
    // Four pixels of 4 bytes need 16 bytes, and the buffer has 8.
    EXPECT_EQ(c.Construct(wide, Dimension(2, 2), BITMAP_PIXEL_FORMAT_ARGB8888, BUFFER_SCALING_NONE), E_INVALID_ARG);
}

TEST(Bitmap, CopiesAnAreaAndRefusesAreasOutside)
{
    Bitmap source;
    ASSERT_EQ(source.Construct(Dimension(4, 3), BITMAP_PIXEL_FORMAT_ARGB8888), E_SUCCESS);
    FillDistinct(source);

    Bitmap area;
    // The area ends exactly on the right and bottom edges, 1 + 3 = 4 and 1 + 2 = 3, so a bounds
    // check that is one too strict fails here.
    ASSERT_EQ(area.Construct(source, Rectangle(1, 1, 3, 2)), E_SUCCESS);
    EXPECT_EQ(area.GetWidth(), 3);
    EXPECT_EQ(area.GetHeight(), 2);
    EXPECT_EQ(PixelAt(area, 0, 0), PixelAt(source, 1, 1));
    EXPECT_EQ(PixelAt(area, 2, 1), PixelAt(source, 3, 2));

    // The first area would end at x = 5 in a width of 4, the second starts left of the bitmap, the
    // third has no width, and the last would end at y = 4 in a height of 3. None of them is
    // clipped to fit.
    for (const Rectangle r : {Rectangle(2, 0, 3, 1), Rectangle(-1, 0, 2, 2), Rectangle(0, 0, 0, 1), Rectangle(0, 2, 1, 2)}) {
        Bitmap outside;
        EXPECT_EQ(outside.Construct(source, r), E_OUT_OF_RANGE) << r.x << "," << r.y << " " << r.width << "x" << r.height;
    }
}

TEST(Bitmap, ScaleInterpolatesBetweenNeighbours)
{
    Bitmap bitmap;
    ASSERT_EQ(bitmap.Construct(Dimension(2, 1), BITMAP_PIXEL_FORMAT_ARGB8888), E_SUCCESS);
    BufferInfo info;
    ASSERT_EQ(bitmap.Lock(info), E_SUCCESS);
    // The bitmap is a single row, so both pixels can be indexed without using the pitch.
    auto* px = static_cast<std::uint32_t*>(info.pPixels);
    px[0] = 0xFF000000u;
    px[1] = 0xFFFFFFFFu;
    bitmap.Unlock();

    ASSERT_EQ(bitmap.Scale(Dimension(8, 2)), E_SUCCESS);
    EXPECT_EQ(bitmap.GetWidth(), 8);
    EXPECT_EQ(bitmap.GetHeight(), 2);
    // Left edge dark, right edge light, and a grey in between: filtered, not copied.
    const auto red = [&](int x) { return static_cast<int>((PixelAt(bitmap, x, 0) >> 16) & 0xFF); };
    // The limits are loose, a quarter of the range at either end, so the test does not depend on
    // the exact weights of the filter.
    EXPECT_LT(red(0), 64);
    EXPECT_GT(red(7), 191);
    bool sawGrey = false;
    // Copying the nearest pixel would give only 0 and 255, so one value from 41 to 214 proves that
    // neighbours were blended.
    for (int x = 1; x < 7; ++x) sawGrey = sawGrey || (red(x) > 40 && red(x) < 215);
    EXPECT_TRUE(sawGrey);
    EXPECT_EQ(bitmap.Scale(Dimension(0, 2)), E_INVALID_ARG);
}

TEST(Bitmap, Rgb565StaysOpaqueAfterWritesThroughTheLock)
{
    Bitmap bitmap;
    ASSERT_EQ(bitmap.Construct(Dimension(1, 1), BITMAP_PIXEL_FORMAT_RGB565), E_SUCCESS);
    // A new RGB565 bitmap starts as opaque black, not transparent.
    EXPECT_EQ(PixelAt(bitmap, 0, 0), 0xFF000000u);
    BufferInfo info;
    ASSERT_EQ(bitmap.Lock(info), E_SUCCESS);
    *static_cast<std::uint32_t*>(info.pPixels) = 0x00123456u;
    bitmap.Unlock();
    // The word went in with alpha 0 and must read back with alpha FF. The colour 123456 returns
    // unchanged, so it is not rounded to 5, 6 and 5 bits either.
    EXPECT_EQ(PixelAt(bitmap, 0, 0), 0xFF123456u);
}
