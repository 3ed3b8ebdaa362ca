#pragma once
// Operations on raw pixel buffers (rows top to bottom, no padding). The buffers must not overlap.
#include "pal/base/BaseTypes.h"
#include "pal/base/Result.h"
#include "pal/graphics/Dimension.h"
#include "pal/media/MediaTypes.h"

namespace pal::base { class ByteBuffer; }

namespace pal::media {

class ImageUtil {
public:
    // Turns srcDim.width x srcDim.height pixels clockwise into dstBuf, which receives a picture of the
    // swapped size for a quarter turn; dstBuf must hold as many bytes as srcBuf.
    static result Rotate(const pal::base::byte* srcBuf, pal::base::byte* dstBuf, const pal::graphics::Dimension& srcDim,
                         ImageRotationType rotate, MediaPixelFormat pixelFormat);
    // The same over byte buffers: bytes 0 .. limit of src; dst's limit becomes the picture's size.
    static result Rotate(const pal::base::ByteBuffer& srcBuf, pal::base::ByteBuffer& dstBuf,
                         const pal::graphics::Dimension& srcDim, ImageRotationType rotate, MediaPixelFormat pixelFormat);
    // Bilinear resize of srcDim pixels into dstBuf of dstDim pixels.
    static result Resize(const pal::base::byte* srcBuf, pal::base::byte* dstBuf, const pal::graphics::Dimension& srcDim,
                         const pal::graphics::Dimension& dstDim, MediaPixelFormat pixelFormat);

    static int GetBytesPerPixel(MediaPixelFormat pixelFormat);  // 0 for an unknown format
};

}  // namespace pal::media
