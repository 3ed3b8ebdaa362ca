/*
 * Builds bitmaps from a per-pixel function, turns them into encoded image bytes and stores bytes
 * in host files, so image tests need no picture files of their own. Both picture makers go through
 * Make, which constructs the bitmap and lets pixelprobe fill it. Trouble is reported as a gtest
 * failure in the running test, not as an error value for the caller.
 */
#include "ImageTestSupport.h"

#include "../../graphics/PixelProbe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "pal/base/ByteBuffer.h"
#include "pal/media/Image.h"

using namespace pal::graphics;
using namespace pal::results;

namespace imagetest {

namespace {

template <typename F>
std::unique_ptr<Bitmap> Make(int width, int height, F pixel)
{
    auto bitmap = std::make_unique<Bitmap>();
    // ASSERT macros return void and can't be used in a function with a result, so a failed
    // Construct marks the test and the code runs on.
    EXPECT_EQ(bitmap->Construct(Dimension(width, height), BITMAP_PIXEL_FORMAT_ARGB8888), E_SUCCESS);
    pixelprobe::FillPixels(*bitmap, pixel);
    return bitmap;
}

}  // namespace

std::unique_ptr<Bitmap> MakeSolid(int width, int height, std::uint32_t argb)
{
    return Make(width, height, [argb](int, int) { return argb; });
}

std::unique_ptr<Bitmap> MakeNoise(int width, int height)
{
    // The generator restarts from this seed on each call, so its sequence repeats from run to run.
    // The lambda holds it by reference because each pixel must advance the same state.
    std::uint32_t state = 12345u;
    return Make(width, height, [&state](int, int) {
        state = state * 1664525u + 1013904223u;
        return 0xFF000000u | (state >> 8);
    });
}

std::uint32_t PixelAt(Bitmap& bitmap, int x, int y) { return pixelprobe::PixelAt(bitmap, x, y); }

std::vector<unsigned char> Encode(const Bitmap& bitmap, int format)
{
    pal::media::Image image;
    EXPECT_EQ(image.Construct(), E_SUCCESS);
    std::unique_ptr<pal::base::ByteBuffer> buffer(
        image.EncodeToBufferN(bitmap, static_cast<pal::media::ImageFormat>(format)));
    EXPECT_NE(buffer, nullptr);
    // EXPECT_NE doesn't leave the function, so a null buffer has to be caught here before it is
    // read.
    if (!buffer) return {};
    return std::vector<unsigned char>(buffer->GetPointer(), buffer->GetPointer() + buffer->GetLimit());
}

void WriteHostFile(const std::string& hostPath, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
    // ASSERT leaves only this function: the calling test is marked failed but goes on.
    ASSERT_TRUE(out.good()) << hostPath;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace imagetest
