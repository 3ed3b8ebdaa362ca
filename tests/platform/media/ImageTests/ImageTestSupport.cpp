#include "ImageTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "pal/base/ByteBuffer.h"
#include "pal/media/Image.h"

using namespace pal::graphics;
using namespace pal::results;

namespace imagetest {

namespace {

std::unique_ptr<Bitmap> Make(int width, int height, std::uint32_t (*pixel)(int, int, std::uint32_t&), std::uint32_t seed)
{
    auto bitmap = std::make_unique<Bitmap>();
    EXPECT_EQ(bitmap->Construct(Dimension(width, height), BITMAP_PIXEL_FORMAT_ARGB8888), E_SUCCESS);
    BufferInfo info;
    EXPECT_EQ(bitmap->Lock(info), E_SUCCESS);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(info.pPixels) + y * info.pitch);
        for (int x = 0; x < width; ++x) row[x] = pixel(x, y, seed);
    }
    bitmap->Unlock();
    return bitmap;
}

}  // namespace

std::unique_ptr<Bitmap> MakeSolid(int width, int height, std::uint32_t argb)
{
    return Make(width, height, [](int, int, std::uint32_t& colour) { return colour; }, argb);
}

std::unique_ptr<Bitmap> MakeNoise(int width, int height)
{
    return Make(width, height, [](int, int, std::uint32_t& state) {
        state = state * 1664525u + 1013904223u;
        return 0xFF000000u | (state >> 8);
    }, 12345u);
}

std::uint32_t PixelAt(Bitmap& bitmap, int x, int y)
{
    BufferInfo info;
    EXPECT_EQ(bitmap.Lock(info), E_SUCCESS);
    std::uint32_t v = 0;
    std::memcpy(&v, static_cast<unsigned char*>(info.pPixels) + y * info.pitch + x * 4, 4);
    bitmap.Unlock();
    return v;
}

std::vector<unsigned char> Encode(const Bitmap& bitmap, int format)
{
    pal::media::Image image;
    EXPECT_EQ(image.Construct(), E_SUCCESS);
    std::unique_ptr<pal::base::ByteBuffer> buffer(
        image.EncodeToBufferN(bitmap, static_cast<pal::media::ImageFormat>(format)));
    EXPECT_NE(buffer, nullptr);
    if (!buffer) return {};
    return std::vector<unsigned char>(buffer->GetPointer(), buffer->GetPointer() + buffer->GetLimit());
}

void WriteHostFile(const std::string& hostPath, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
    ASSERT_TRUE(out.good()) << hostPath;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace imagetest
