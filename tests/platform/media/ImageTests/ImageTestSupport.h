#pragma once
// Pictures made for the image tests.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pal/graphics/Bitmap.h"

namespace imagetest {

// A bitmap whose every pixel is argb.
std::unique_ptr<pal::graphics::Bitmap> MakeSolid(int width, int height, std::uint32_t argb);
// A bitmap of pseudo-random opaque pixels: it compresses badly.
std::unique_ptr<pal::graphics::Bitmap> MakeNoise(int width, int height);
std::uint32_t PixelAt(pal::graphics::Bitmap& bitmap, int x, int y);
// Encoded bytes of a bitmap (0 JPEG, 1 PNG).
std::vector<unsigned char> Encode(const pal::graphics::Bitmap& bitmap, int format);
void WriteHostFile(const std::string& hostPath, const std::vector<unsigned char>& bytes);

}  // namespace imagetest
