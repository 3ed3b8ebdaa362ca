#pragma once
// What Bitmap::Lock hands out: the pixels stay valid until Unlock or the bitmap's destruction.
#include "pal/graphics/GraphicsTypes.h"

namespace pal::graphics {

struct BufferInfo {
    int width = 0;
    int height = 0;
    int pitch = 0;         // bytes from one row to the next; width * 4 for every bitmap
    int bitsPerPixel = 0;  // always 32
    BitmapPixelFormat pixelFormat = BITMAP_PIXEL_FORMAT_ARGB8888;
    void* pPixels = nullptr;  // rows top to bottom; each pixel a native-endian 0xAARRGGBB word
};

}  // namespace pal::graphics
