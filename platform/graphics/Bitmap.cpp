/*
 * Holds a picture as a QImage in 32-bit ARGB whatever pixel format is asked for; the format is
 * remembered, and for RGB565 the alpha is forced to opaque. The Construct overloads check their
 * input, build an image and pass it to internal::ConstructFromImage, which fills the Impl. A
 * bitmap can be constructed only once, and a null image marks one that is not constructed yet.
 * Lock, Unlock and Scale refuse such a bitmap with E_INVALID_STATE.
 */
#include "pal/graphics/Bitmap.h"

#include <atomic>
#include <cstring>

#include "BitmapImpl_p.h"
#include "Report_p.h"
#include "pal/base/ByteBuffer.h"
#include "pal/graphics/Canvas.h"
#include "pal/graphics/internal/BitmapAccess.h"
#include "pal/graphics/internal/CanvasAccess.h"
#include "pal/graphics/internal/CanvasSurface.h"
#include "pal/graphics/internal/QtBridge_p.h"

namespace pal::graphics {

namespace {

// Keeps one bitmap below a quarter of a gigabyte.
constexpr long long MAX_BITMAP_PIXELS = 64LL * 1024 * 1024;

// Atomic, so bitmaps constructed on different threads still get different ids.
std::atomic<std::uint64_t> g_nextId{1};

[[nodiscard]] bool IsKnownFormat(BitmapPixelFormat format)
{
    return format == BITMAP_PIXEL_FORMAT_RGB565 || format == BITMAP_PIXEL_FORMAT_ARGB8888;
}

[[nodiscard]] bool IsValidSize(int width, int height)
{
    // The product is taken in 64 bits: 65536 by 65536 would overflow an int and could slip under
    // the limit.
    return width > 0 && height > 0 && static_cast<long long>(width) * height <= MAX_BITMAP_PIXELS;
}

[[nodiscard]] bool IsInside(const Rectangle& area, int width, int height)
{
    // The sums are widened as well, so a large x plus width cannot wrap and appear to be inside.
    return area.width > 0 && area.height > 0 && area.x >= 0 && area.y >= 0 &&
           static_cast<long long>(area.x) + area.width <= width && static_cast<long long>(area.y) + area.height <= height;
}

// RGB565 pictures carry no alpha.
void MakeOpaque(QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        // Reads each pixel as 32 bits, so the image must already be in a 32-bit format.
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) row[x] |= 0xFF000000u;
    }
}

std::uint32_t Rgb565ToArgb(std::uint16_t v)
{
    const std::uint32_t r = (v >> 11) & 0x1F;
    const std::uint32_t g = (v >> 5) & 0x3F;
    const std::uint32_t b = v & 0x1F;
    // Repeats the top bits at the bottom, so that full intensity stays full: red 31 becomes 248 |
    // 7 = 255, and 16 becomes 128 | 4 = 132.
    return 0xFF000000u | (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
}

}  // namespace

// The Impl exists from the start, so the methods can test its image without testing m_impl.
Bitmap::Bitmap() : m_impl(std::make_unique<Impl>()) {}

// Defined here, where Impl is a complete type, as unique_ptr needs to delete it.
Bitmap::~Bitmap() = default;

result Bitmap::Construct(const Dimension& size, BitmapPixelFormat pixelFormat)
{
    if (!m_impl->image.isNull()) return internal::Report(E_INVALID_STATE);
    if (!IsKnownFormat(pixelFormat) || !IsValidSize(size.width, size.height)) return internal::Report(E_INVALID_ARG);
    QImage image(size.width, size.height, QImage::Format_ARGB32);
    if (image.isNull()) return internal::Report(E_OUT_OF_MEMORY);
    // A new QImage holds uninitialised pixels. RGB565 starts as opaque black, ARGB8888 as fully
    // transparent.
    image.fill(pixelFormat == BITMAP_PIXEL_FORMAT_RGB565 ? 0xFF000000u : 0u);
    return internal::ConstructFromImage(*this, image, pixelFormat);
}

result Bitmap::Construct(const pal::base::ByteBuffer& buffer, const Dimension& size, BitmapPixelFormat pixelFormat,
                         BufferScaling scaling)
{
    if (!m_impl->image.isNull()) return internal::Report(E_INVALID_STATE);
    if (!IsKnownFormat(pixelFormat) || !IsValidSize(size.width, size.height) ||
        (scaling != BUFFER_SCALING_NONE && scaling != BUFFER_SCALING_AUTO)) {
        return internal::Report(E_INVALID_ARG);
    }
    const long long pixels = static_cast<long long>(size.width) * size.height;
    const long long needed = pixels * (pixelFormat == BITMAP_PIXEL_FORMAT_RGB565 ? 2 : 4);
    // The buffer may be longer than needed; the rest is ignored.
    if (buffer.GetPointer() == nullptr || buffer.GetLimit() < needed) return internal::Report(E_INVALID_ARG);

    QImage image(size.width, size.height, QImage::Format_ARGB32);
    if (image.isNull()) return internal::Report(E_OUT_OF_MEMORY);
    const auto* src = buffer.GetPointer();
    for (int y = 0; y < size.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        if (pixelFormat == BITMAP_PIXEL_FORMAT_ARGB8888) {
            // The source rows follow each other without padding, while scanLine finds the start of
            // each target row.
            std::memcpy(row, src + static_cast<long long>(y) * size.width * 4, static_cast<std::size_t>(size.width) * 4);
        } else {
            for (int x = 0; x < size.width; ++x) {
                std::uint16_t v = 0;
                // memcpy, because the source address need not be aligned for 16 bits. The two
                // bytes are read in the machine's own order.
                std::memcpy(&v, src + (static_cast<long long>(y) * size.width + x) * 2, 2);
                row[x] = Rgb565ToArgb(v);
            }
        }
    }
    return internal::ConstructFromImage(*this, image, pixelFormat);
}

result Bitmap::Construct(const Bitmap& source, const Rectangle& area)
{
    if (!m_impl->image.isNull()) return internal::Report(E_INVALID_STATE);
    if (source.m_impl->image.isNull()) return internal::Report(E_INVALID_ARG);
    // Checked first because QImage::copy does not fail outside the image but fills in blank
    // pixels.
    if (!IsInside(area, source.GetWidth(), source.GetHeight())) return internal::Report(E_OUT_OF_RANGE);
    const QImage copy = source.m_impl->image.copy(area.x, area.y, area.width, area.height);
    const result r = internal::ConstructFromImage(*this, copy, source.m_impl->format);
    if (r == E_SUCCESS) m_impl->name = source.m_impl->name;
    return r;
}

result Bitmap::Construct(const Canvas& source, const Rectangle& area)
{
    if (!m_impl->image.isNull()) return internal::Report(E_INVALID_STATE);
    const auto surface = internal::CanvasAccess::GetSurface(source);
    if (!surface) return internal::Report(E_INVALID_ARG);
    const Rectangle bounds = source.GetBounds();
    if (!IsInside(area, bounds.width, bounds.height)) return internal::Report(E_OUT_OF_RANGE);
    // The area is relative to the canvas, which may cover only part of its surface. With the
    // canvas at (10, 20), an area at (5, 5) is copied from (15, 25).
    const Rectangle onSurface = internal::CanvasAccess::GetSurfaceArea(source);
    const QImage& raster = internal::BitmapImage(surface->GetRaster());
    const QImage copy = raster.copy(onSurface.x + area.x, onSurface.y + area.y, area.width, area.height);
    return internal::ConstructFromImage(*this, copy, BITMAP_PIXEL_FORMAT_ARGB8888);
}

int Bitmap::GetWidth() const { return m_impl->image.width(); }

int Bitmap::GetHeight() const { return m_impl->image.height(); }

// Tells how pixels are stored, so an RGB565 bitmap also reports 32.
int Bitmap::GetBitsPerPixel() const { return m_impl->image.isNull() ? 0 : 32; }

BitmapPixelFormat Bitmap::GetPixelColorFormat() const { return m_impl->format; }

// Gives direct access to the stored pixels. They are 32 bits wide even when pixelFormat says
// RGB565, and rows must be stepped by pitch. The timeout is not used.
result Bitmap::Lock(BufferInfo& info, long /*timeout*/)
{
    if (m_impl->image.isNull()) return internal::Report(E_INVALID_STATE);
    info.width = m_impl->image.width();
    info.height = m_impl->image.height();
    info.pitch = static_cast<int>(m_impl->image.bytesPerLine());
    info.bitsPerPixel = 32;
    info.pixelFormat = m_impl->format;
    info.pPixels = m_impl->image.bits();  // detaches: the pixels are this bitmap's own
    m_impl->locked = true;
    return internal::Report(E_SUCCESS);
}

result Bitmap::Unlock()
{
    if (m_impl->image.isNull()) return internal::Report(E_INVALID_STATE);
    m_impl->locked = false;
    // What was written through the lock may have cleared alpha bits of an opaque bitmap.
    if (m_impl->format == BITMAP_PIXEL_FORMAT_RGB565) MakeOpaque(m_impl->image);
    return internal::Report(E_SUCCESS);
}

result Bitmap::Scale(const Dimension& size)
{
    if (m_impl->image.isNull()) return internal::Report(E_INVALID_STATE);
    if (!IsValidSize(size.width, size.height)) return internal::Report(E_INVALID_ARG);
    if (size.width == GetWidth() && size.height == GetHeight()) return internal::Report(E_SUCCESS);
    // Smooth scaling may return another format, such as premultiplied alpha, so the result is
    // converted back to the one the rest of the code relies on.
    QImage scaled = m_impl->image.scaled(size.width, size.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_ARGB32);
    if (scaled.isNull()) return internal::Report(E_OUT_OF_MEMORY);
    // The old pixels are released here, so a pointer obtained from Lock must not be used after
    // scaling.
    m_impl->image = std::move(scaled);
    return internal::Report(E_SUCCESS);
}

namespace internal {

// Returns the live image, not a copy, so changes made through it show in the bitmap.
QImage& BitmapImage(Bitmap& bitmap) { return BitmapAccess::GetImpl(bitmap).image; }

const QImage& BitmapImage(const Bitmap& bitmap) { return BitmapAccess::GetImpl(bitmap).image; }

result ConstructFromImage(Bitmap& bitmap, const QImage& image, BitmapPixelFormat pixelFormat)
{
    Bitmap::Impl& impl = BitmapAccess::GetImpl(bitmap);
    if (!impl.image.isNull()) return internal::Report(E_INVALID_STATE);
    if (image.isNull() || !IsKnownFormat(pixelFormat) || !IsValidSize(image.width(), image.height())) {
        return internal::Report(E_INVALID_ARG);
    }
    QImage converted = image.convertToFormat(QImage::Format_ARGB32);
    if (converted.isNull()) return internal::Report(E_OUT_OF_MEMORY);
    // An image already in ARGB32 comes back from the conversion sharing its pixels with the
    // caller's; detaching gives the bitmap its own.
    converted.detach();
    if (pixelFormat == BITMAP_PIXEL_FORMAT_RGB565) MakeOpaque(converted);
    // The Impl is changed only after all checks have passed, so a bitmap whose construction failed
    // can be constructed again.
    impl.image = std::move(converted);
    impl.format = pixelFormat;
    impl.id = g_nextId.fetch_add(1);
    return internal::Report(E_SUCCESS);
}

}  // namespace internal

}  // namespace pal::graphics
