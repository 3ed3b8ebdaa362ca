/*
 * Rotates and resizes raw pixel images between buffers the caller supplies, with rows packed
 * tightly. Both operations derive the pixel size from the format, reject bad arguments before
 * touching memory, and store their outcome as the last result as well as returning it. The
 * ByteBuffer form of Rotate checks sizes, hands the work to the pointer form and then sets the
 * destination's limit and position.
 */
#include "pal/media/ImageUtil.h"

#include <QImage>
#include <cstring>

#include "pal/base/ByteBuffer.h"

namespace pal::media {

namespace {

// At 4 bytes a pixel this comes to 268435456 bytes, so the byte count of an accepted image still
// fits an int.
constexpr long long MAX_PIXELS = 64LL * 1024 * 1024;

result Report(result r)
{
    pal::SetLastResult(r);
    return r;
}

// The product is taken in long long because two large int sides could overflow. 8192 by 8192 is
// exactly the limit and passes.
[[nodiscard]] bool IsValid(const pal::graphics::Dimension& d)
{
    return d.width > 0 && d.height > 0 && static_cast<long long>(d.width) * d.height <= MAX_PIXELS;
}

}  // namespace

// An unlisted format gives 0, which the callers here turn into E_INVALID_ARG.
int ImageUtil::GetBytesPerPixel(MediaPixelFormat pixelFormat)
{
    switch (pixelFormat) {
    case MEDIA_PIXEL_FORMAT_RGB565LE: return 2;
    case MEDIA_PIXEL_FORMAT_ARGB8888: return 4;
    }
    return 0;
}

// Buffer sizes are the caller's duty here. The buffers must not overlap, since source pixels are
// still read after destination pixels are written.
result ImageUtil::Rotate(const pal::base::byte* srcBuf, pal::base::byte* dstBuf, const pal::graphics::Dimension& srcDim,
                         ImageRotationType rotate, MediaPixelFormat pixelFormat)
{
    const int bpp = GetBytesPerPixel(pixelFormat);
    if (srcBuf == nullptr || dstBuf == nullptr || bpp == 0 || !IsValid(srcDim)) return Report(E_INVALID_ARG);
    const long long w = srcDim.width;
    const long long h = srcDim.height;
    if (rotate == IMAGE_ROTATION_0) {
        std::memcpy(dstBuf, srcBuf, static_cast<std::size_t>(w * h * bpp));
        return Report(E_SUCCESS);
    }
    if (rotate != IMAGE_ROTATION_90 && rotate != IMAGE_ROTATION_180 && rotate != IMAGE_ROTATION_270) {
        return Report(E_INVALID_ARG);
    }
    for (long long y = 0; y < h; ++y) {
        for (long long x = 0; x < w; ++x) {
            long long index = 0;  // destination pixel
            // For a source 3 wide and 2 high, the pixel at x 0, y 0 goes to index 1 at 90 degrees,
            // 5 at 180 and 4 at 270.
            switch (rotate) {
            case IMAGE_ROTATION_90: index = x * h + (h - 1 - y); break;          // width h, row x
            case IMAGE_ROTATION_180: index = (h - 1 - y) * w + (w - 1 - x); break;
            default: index = (w - 1 - x) * h + y; break;                          // 270: width h, row w-1-x
            }
            std::memcpy(dstBuf + index * bpp, srcBuf + (y * w + x) * bpp, static_cast<std::size_t>(bpp));
        }
    }
    return Report(E_SUCCESS);
}

result ImageUtil::Rotate(const pal::base::ByteBuffer& srcBuf, pal::base::ByteBuffer& dstBuf,
                         const pal::graphics::Dimension& srcDim, ImageRotationType rotate, MediaPixelFormat pixelFormat)
{
    const int bpp = GetBytesPerPixel(pixelFormat);
    if (bpp == 0 || !IsValid(srcDim)) return Report(E_INVALID_ARG);
    const long long bytes = static_cast<long long>(srcDim.width) * srcDim.height * bpp;
    // The destination is measured by capacity because its limit is set only after a successful
    // rotation.
    if (srcBuf.GetLimit() < bytes || dstBuf.GetCapacity() < bytes) return Report(E_INVALID_ARG);
    const result r = Rotate(srcBuf.GetPointer(), dstBuf.GetPointer(), srcDim, rotate, pixelFormat);
    if (r == E_SUCCESS) {
        dstBuf.SetLimit(static_cast<int>(bytes));
        dstBuf.SetPosition(0);
    }
    return Report(r);
}

result ImageUtil::Resize(const pal::base::byte* srcBuf, pal::base::byte* dstBuf, const pal::graphics::Dimension& srcDim,
                         const pal::graphics::Dimension& dstDim, MediaPixelFormat pixelFormat)
{
    const int bpp = GetBytesPerPixel(pixelFormat);
    if (srcBuf == nullptr || dstBuf == nullptr || bpp == 0 || !IsValid(srcDim) || !IsValid(dstDim)) {
        return Report(E_INVALID_ARG);
    }
    const QImage::Format format = bpp == 4 ? QImage::Format_ARGB32 : QImage::Format_RGB16;
    const QImage source(srcBuf, srcDim.width, srcDim.height, srcDim.width * bpp, format);
    // Smooth scaling may return another pixel format, so the result is converted back before its
    // bytes are copied.
    const QImage scaled = source.scaled(dstDim.width, dstDim.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(format);
    if (scaled.isNull()) return Report(E_OUT_OF_MEMORY);
    // QImage pads rows to 4 bytes: 3 RGB565 pixels take 8 bytes there but 6 in dstBuf, so rows are
    // copied one by one.
    const std::size_t rowBytes = static_cast<std::size_t>(dstDim.width) * bpp;
    for (int y = 0; y < dstDim.height; ++y) {
        std::memcpy(dstBuf + static_cast<std::size_t>(y) * rowBytes, scaled.constScanLine(y), rowBytes);
    }
    return Report(E_SUCCESS);
}

}  // namespace pal::media
