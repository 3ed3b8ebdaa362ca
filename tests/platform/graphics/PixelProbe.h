#pragma once
// Reading and writing single pixels of bitmaps in tests, through the public lock.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "pal/graphics/Bitmap.h"

namespace pixelprobe {

inline std::uint32_t PixelAt(const pal::graphics::Bitmap& bitmap, int x, int y)
{
    auto& b = const_cast<pal::graphics::Bitmap&>(bitmap);
    pal::graphics::BufferInfo info;
    EXPECT_EQ(b.Lock(info), pal::E_SUCCESS);
    std::uint32_t v = 0;
    std::memcpy(&v, static_cast<unsigned char*>(info.pPixels) + y * info.pitch + x * 4, 4);
    b.Unlock();
    return v;
}

// Every pixel from pixel(x, y).
template <typename F>
void FillPixels(pal::graphics::Bitmap& bitmap, F pixel)
{
    pal::graphics::BufferInfo info;
    ASSERT_EQ(bitmap.Lock(info), pal::E_SUCCESS);
    for (int y = 0; y < info.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(info.pPixels) + y * info.pitch);
        for (int x = 0; x < info.width; ++x) row[x] = pixel(x, y);
    }
    bitmap.Unlock();
}

}  // namespace pixelprobe
