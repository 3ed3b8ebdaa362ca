#pragma once
// A picture in memory. Every bitmap stores 32-bit ARGB8888 pixels (non-premultiplied), rows top to
// bottom, pitch = width * 4, whatever pixel format was asked: RGB565 bitmaps are opaque ARGB. A bitmap
// is constructed once; a second Construct fails with E_INVALID_STATE. Not copyable: copy an area with
// Construct(const Bitmap&, const Rectangle&).
#include <memory>

#include "pal/base/Object.h"
#include "pal/base/Result.h"
#include "pal/graphics/BufferInfo.h"
#include "pal/graphics/Dimension.h"
#include "pal/graphics/GraphicsTypes.h"
#include "pal/graphics/Rectangle.h"

namespace pal::base { class ByteBuffer; }

namespace pal::graphics {

class Canvas;
namespace internal { class BitmapAccess; }

class Bitmap : public pal::base::Object {
public:
    Bitmap();
    ~Bitmap() override;
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    // A bitmap of that size, every pixel transparent black (opaque black for RGB565).
    result Construct(const Dimension& size, BitmapPixelFormat pixelFormat);
    // Pixels from a buffer, bytes 0 .. limit: width * height * 4 bytes of ARGB8888 words for format 2,
    // width * height * 2 bytes of RGB565 words for format 1. A shorter buffer is E_INVALID_ARG.
    result Construct(const pal::base::ByteBuffer& buffer, const Dimension& size, BitmapPixelFormat pixelFormat,
                     BufferScaling scaling);
    // A copy of an area of another bitmap; an area not inside the source is E_OUT_OF_RANGE.
    result Construct(const Bitmap& source, const Rectangle& area);
    // A copy of an area of what was drawn on a canvas, in the canvas's coordinates.
    result Construct(const Canvas& source, const Rectangle& area);

    int GetWidth() const;
    int GetHeight() const;
    int GetBitsPerPixel() const;  // 32 once constructed, 0 before
    BitmapPixelFormat GetPixelColorFormat() const;  // the format asked at construction

    // Direct access to the pixels until Unlock. Locking a locked bitmap hands out the same buffer.
    result Lock(BufferInfo& info, long timeout = -1);
    result Unlock();

    // Resizes the picture in place with bilinear filtering; the caller keeps the aspect ratio.
    result Scale(const Dimension& size);

    struct Impl;  // opaque; defined inside the layer

private:
    friend class internal::BitmapAccess;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace pal::graphics
