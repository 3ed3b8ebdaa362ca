#pragma once
// The inside of a Bitmap, shared by the graphics sources.
#include <QImage>
#include <cstdint>

#include "pal/base/String.h"
#include "pal/graphics/Bitmap.h"

namespace pal::graphics {

struct Bitmap::Impl {
    QImage image;  // Format_ARGB32, null until constructed
    BitmapPixelFormat format = BITMAP_PIXEL_FORMAT_ARGB8888;
    std::uint64_t id = 0;
    pal::base::String name;
    bool locked = false;
};

}  // namespace pal::graphics
