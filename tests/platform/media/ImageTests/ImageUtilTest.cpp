/*
 * Checks ImageUtil's rotation and resizing on pictures small enough to follow by hand. The six
 * SOURCE pixels all differ, so a pixel that lands in the wrong place shows up in the comparison.
 * Rotation is tried both on raw pointers and on byte buffers, the latter as a full round trip from
 * a locked bitmap to a new one with its sides swapped.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "ImageTestSupport.h"
#include "pal/base/ByteBuffer.h"
#include "pal/graphics/Bitmap.h"
#include "pal/media/ImageUtil.h"

using namespace pal::graphics;
using namespace pal::media;
using namespace pal::results;

namespace {

// 2 wide, 3 high:  a b / c d / e f
const std::vector<std::uint32_t> SOURCE = {0xA, 0xB, 0xC, 0xD, 0xE, 0xF};

// The size passed is that of the source for every turn. Since a turn only moves pixels, an output
// of the same six elements fits both 2x3 and 3x2.
std::vector<std::uint32_t> Rotated(ImageRotationType type)
{
    std::vector<std::uint32_t> out(SOURCE.size(), 0);
    EXPECT_EQ(ImageUtil::Rotate(reinterpret_cast<const pal::base::byte*>(SOURCE.data()),
                                reinterpret_cast<pal::base::byte*>(out.data()), Dimension(2, 3), type,
                                MEDIA_PIXEL_FORMAT_ARGB8888),
              E_SUCCESS);
    return out;
}

}  // namespace

// At 90 degrees the pixel at (x, y) of a picture h high lands at (h-1-y, x): 0xB at (1, 0) goes to
// (2, 1), the last place of the 3x2 result. At 180 degrees the whole list is simply reversed. At
// 270 degrees, with width w, it lands at (y, w-1-x), so 0xB comes first.
TEST(ImageUtil, RotatesClockwise)
{
    // A quarter turn clockwise gives 3 wide, 2 high: e c a / f d b.
    EXPECT_EQ(Rotated(IMAGE_ROTATION_90), (std::vector<std::uint32_t>{0xE, 0xC, 0xA, 0xF, 0xD, 0xB}));
    EXPECT_EQ(Rotated(IMAGE_ROTATION_180), (std::vector<std::uint32_t>{0xF, 0xE, 0xD, 0xC, 0xB, 0xA}));
    EXPECT_EQ(Rotated(IMAGE_ROTATION_270), (std::vector<std::uint32_t>{0xB, 0xD, 0xF, 0xA, 0xC, 0xE}));
    EXPECT_EQ(Rotated(IMAGE_ROTATION_0), SOURCE);

    // 16-bit pixels move as whole pixels too.
    const std::uint16_t narrow[] = {1, 2, 3, 4, 5, 6};
    // The rows 1 2 / 3 4 / 5 6 become 5 3 1 / 6 4 2. Moving single bytes or 32-bit units would
    // tear or pair up these values.
    std::uint16_t out[6] = {};
    ASSERT_EQ(ImageUtil::Rotate(reinterpret_cast<const pal::base::byte*>(narrow), reinterpret_cast<pal::base::byte*>(out),
                                Dimension(2, 3), IMAGE_ROTATION_90, MEDIA_PIXEL_FORMAT_RGB565LE),
              E_SUCCESS);
    EXPECT_EQ(std::vector<std::uint16_t>(out, out + 6), (std::vector<std::uint16_t>{5, 3, 1, 6, 4, 2}));

    // Left unset because both calls below must be refused and nothing reads it afterwards.
    std::uint32_t dst[6];
    EXPECT_EQ(ImageUtil::Rotate(nullptr, reinterpret_cast<pal::base::byte*>(dst), Dimension(2, 3), IMAGE_ROTATION_90,
                                MEDIA_PIXEL_FORMAT_ARGB8888),
              E_INVALID_ARG);
    EXPECT_EQ(ImageUtil::Rotate(reinterpret_cast<const pal::base::byte*>(SOURCE.data()),
                                reinterpret_cast<pal::base::byte*>(dst), Dimension(2, 3), IMAGE_ROTATION_90,
                                static_cast<MediaPixelFormat>(0x999)),
              E_INVALID_ARG);
}

TEST(ImageUtil, TurnsABitmapThroughItsLockedPixelsIntoASwappedBitmap)
{
    // The way the application turns a picture: lock, copy the rows, rotate, rebuild swapped.
    Bitmap source;
    ASSERT_EQ(source.Construct(Dimension(2, 3), BITMAP_PIXEL_FORMAT_ARGB8888), E_SUCCESS);
    BufferInfo info;
    ASSERT_EQ(source.Lock(info), E_SUCCESS);
    for (int i = 0; i < 6; ++i) {
        // i / 2 is the row and i % 2 the column, while pitch counts bytes per row. For i = 3 the
        // target is one pitch plus 4 bytes, the second pixel of the second row, which gets 0xD.
        std::memcpy(static_cast<unsigned char*>(info.pPixels) + (i / 2) * info.pitch + (i % 2) * 4, &SOURCE[i], 4);
    }
    // At 32 bits per pixel this is 2 * 3 * 32 / 8 = 24 bytes, with no padding between rows.
    const int bytes = info.width * info.height * info.bitsPerPixel / 8;
    pal::base::ByteBuffer pixels;
    ASSERT_EQ(pixels.Construct(bytes), E_SUCCESS);
    // Rows are copied one at a time because the bitmap's pitch may be larger than its 8 bytes of
    // pixels. Rotate is given no pitch, so the buffer must hold the rows back to back.
    for (int y = 0; y < info.height; ++y) {
        std::memcpy(pixels.GetPointer() + y * info.width * 4, static_cast<unsigned char*>(info.pPixels) + y * info.pitch,
                    info.width * 4u);
    }
    // info.pPixels belongs to the lock, so this comes after the last row has been copied.
    ASSERT_EQ(source.Unlock(), E_SUCCESS);

    pal::base::ByteBuffer turned;
    ASSERT_EQ(turned.Construct(bytes), E_SUCCESS);
    ASSERT_EQ(ImageUtil::Rotate(pixels, turned, Dimension(2, 3), IMAGE_ROTATION_90, MEDIA_PIXEL_FORMAT_ARGB8888), E_SUCCESS);
    Bitmap result;
    // The buffer now holds 3 pixels per row; passing the old 2x3 here would fit in bytes but cut
    // the rows in the wrong places.
    ASSERT_EQ(result.Construct(turned, Dimension(3, 2), BITMAP_PIXEL_FORMAT_ARGB8888, BUFFER_SCALING_NONE), E_SUCCESS);
    EXPECT_EQ(result.GetWidth(), 3);
    EXPECT_EQ(result.GetHeight(), 2);
    EXPECT_EQ(imagetest::PixelAt(result, 0, 0), 0xEu);  // bottom left came to the top left
    EXPECT_EQ(imagetest::PixelAt(result, 2, 0), 0xAu);  // top left went to the top right
    EXPECT_EQ(imagetest::PixelAt(result, 2, 1), 0xBu);

    pal::base::ByteBuffer small;
    // One byte short, 23 instead of 24, must be enough for a refusal.
    ASSERT_EQ(small.Construct(bytes - 1), E_SUCCESS);
    EXPECT_EQ(ImageUtil::Rotate(pixels, small, Dimension(2, 3), IMAGE_ROTATION_90, MEDIA_PIXEL_FORMAT_ARGB8888),
              E_INVALID_ARG);
}

TEST(ImageUtil, ResizesIntoTheDestinationSize)
{
    auto bitmap = imagetest::MakeSolid(4, 2, 0xFF336699u);
    BufferInfo info;
    ASSERT_EQ(bitmap->Lock(info), E_SUCCESS);
    // Half of 4x2 on each side is 2x1, so two pixels. With a single colour the expected result is
    // the same whether pixels are picked or averaged.
    std::vector<std::uint32_t> out(2 * 1, 0);
    ASSERT_EQ(ImageUtil::Resize(static_cast<const pal::base::byte*>(info.pPixels), reinterpret_cast<pal::base::byte*>(out.data()),
                                Dimension(4, 2), Dimension(2, 1), MEDIA_PIXEL_FORMAT_ARGB8888),
              E_SUCCESS);
    bitmap->Unlock();
    EXPECT_EQ(out, (std::vector<std::uint32_t>{0xFF336699u, 0xFF336699u}));
}
