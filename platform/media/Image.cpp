/*
 * Decodes pictures from device paths, buffers and URLs into bitmaps, and encodes or compresses
 * them to files and buffers. The public methods check their arguments, leave reading and decoding
 * to ImageSource, and record their outcome as the last result, on success as well as failure.
 * Encoding goes through Encode into memory first, and only finished bytes reach WriteDeviceFile or
 * ToBufferN. URL decoding is asynchronous: DecodeUrl starts a request and keeps it in a registry
 * shared with the request, which removes itself when it answers.
 */
#include "pal/media/Image.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <atomic>
#include <string>

#include "ImageSource_p.h"
#include "ImageUrlRequest_p.h"
#include "pal/base/ByteBuffer.h"
#include "pal/graphics/internal/QtBridge_p.h"
#include "pal/io/DeviceRoot.h"

namespace pal::media {

namespace {

using pal::graphics::Bitmap;
using pal::graphics::BitmapPixelFormat;
using internal::ImageSource;

// Quality steps tried when a JPEG must fit a byte limit, then the picture shrinks by this factor.
constexpr int COMPRESS_QUALITIES[] = {75, 60, 45, 30, 20, 10};
constexpr double COMPRESS_SHRINK = 0.75;
// Shrinking stops before either side would fall below this, which also bounds the loop in
// CompressToLimit.
constexpr int COMPRESS_MIN_SIDE = 8;

// Shared by all Image objects, so a request id is not reused between them.
std::atomic<long> g_nextRequestId{1};

// Records r and passes it through, E_SUCCESS included, so that a return statement can do both.
result Fail(result r)
{
    ImageSource::Report(r);
    return r;
}

Bitmap* FailN(result r)
{
    ImageSource::Report(r);
    return nullptr;
}

[[nodiscard]] bool IsKnownPixelFormat(BitmapPixelFormat f)
{
    return f == pal::graphics::BITMAP_PIXEL_FORMAT_RGB565 || f == pal::graphics::BITMAP_PIXEL_FORMAT_ARGB8888;
}

// Copies the bytes from the buffer's pointer up to its limit. A null pointer or an empty buffer
// gives an empty array, which callers treat as an invalid argument.
QByteArray ToBytes(const pal::base::ByteBuffer& buffer)
{
    if (buffer.GetPointer() == nullptr || buffer.GetLimit() <= 0) return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(buffer.GetPointer()), buffer.GetLimit());
}

// The caller owns the buffer. This sets the last result itself, so callers return its value
// without another Report.
pal::base::ByteBuffer* ToBufferN(const QByteArray& bytes)
{
    auto* buffer = new pal::base::ByteBuffer();
    const auto* data = reinterpret_cast<const pal::base::byte*>(bytes.constData());
    const int length = static_cast<int>(bytes.size());
    if (buffer->Construct(data, 0, length, length) != E_SUCCESS) {
        delete buffer;
        ImageSource::Report(E_OUT_OF_MEMORY);
        return nullptr;
    }
    ImageSource::Report(E_SUCCESS);
    return buffer;
}

[[nodiscard]] result Encode(const QImage& image, ImageFormat format, int quality, QByteArray& out)
{
    const char* name = nullptr;
    QImage source = image;
    switch (format) {
    case IMG_FORMAT_JPG:
        name = "jpeg";
        source = image.convertToFormat(QImage::Format_RGB32);  // JPEG has no alpha
        break;
    case IMG_FORMAT_PNG: name = "png"; break;
    case IMG_FORMAT_BMP: name = "bmp"; break;
    default: return E_UNSUPPORTED;  // GIF is read, never written
    }
    // Catches both a null input image and a failed conversion to RGB32.
    if (source.isNull()) return E_INVALID_ARG;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) return E_IO;
    QImageWriter writer(&buffer, name);
    if (format == IMG_FORMAT_JPG) writer.setQuality(quality);
    if (!writer.write(source)) return E_FAILURE;
    // out changes only on success; a failed write leaves the caller's array as it was.
    out = std::move(bytes);
    return E_SUCCESS;
}

// The best quality, then the largest size, whose JPEG fits in limit bytes.
[[nodiscard]] result CompressToLimit(const QImage& image, int limit, QByteArray& out)
{
    QImage current = image;
    for (;;) {
        // Every quality is tried at one size before the picture shrinks, so full size at quality
        // 10 wins over three-quarter size at quality 75.
        for (const int quality : COMPRESS_QUALITIES) {
            QByteArray bytes;
            const result r = Encode(current, IMG_FORMAT_JPG, quality, bytes);
            if (r != E_SUCCESS) return r;
            if (bytes.size() <= limit) {
                out = std::move(bytes);
                return E_SUCCESS;
            }
        }
        // Each round starts from the previous size and drops fractions: 1000x800 becomes 750x600,
        // then 562x450. A 10x40 picture would become 7x30, so it ends in E_OVERFLOW. The check
        // comes after the qualities, so a picture that is tiny to begin with is still tried at its
        // own size.
        const int w = static_cast<int>(current.width() * COMPRESS_SHRINK);
        const int h = static_cast<int>(current.height() * COMPRESS_SHRINK);
        if (w < COMPRESS_MIN_SIDE || h < COMPRESS_MIN_SIDE) return E_OVERFLOW;
        current = current.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
}

[[nodiscard]] result WriteDeviceFile(const pal::base::String& path, const QByteArray& bytes, bool overwrite)
{
    std::string hostPath;
    const result mapped = pal::io::DeviceRoot::MapPath(path, true, hostPath);
    if (mapped != E_SUCCESS) return mapped;
    const QString name = QString::fromStdString(hostPath);
    const QFileInfo info(name);
    // This comes before the file test, so an existing folder gives E_ALREADY_EXIST without
    // overwrite and E_INVALID_ARG with it.
    if (info.exists() && !overwrite) return E_ALREADY_EXIST;
    if (info.exists() && !info.isFile()) return E_INVALID_ARG;
    // Parent folders are not created here; a missing one is an error.
    if (!info.dir().exists()) return E_FILE_NOT_FOUND;
    // Written aside and renamed, so a failure never leaves half a picture in place of the old one.
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly)) return E_IO;
    // Only a new file is given owner-only access here; when a file is replaced, this step is
    // skipped.
    if (!info.exists()) file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The target changes only at commit. If the write falls short, commit is not reached and
    // QSaveFile discards its temporary file.
    if (file.write(bytes) != bytes.size() || !file.commit()) return E_IO;
    return E_SUCCESS;
}

}  // namespace

Image::Image() = default;

Image::~Image() = default;

result Image::Construct() { return Fail(E_SUCCESS); }

Bitmap* Image::DecodeN(const pal::base::String& srcPath, BitmapPixelFormat pixelFormat) const
{
    // A box of 0 by 0 asks for the picture's own size.
    return DecodeN(srcPath, pixelFormat, 0, 0);
}

Bitmap* Image::DecodeN(const pal::base::String& srcPath, BitmapPixelFormat pixelFormat, int destWidth,
                       int destHeight) const
{
    // The two sides are either both 0 or both positive, so 100 by 0 is refused. DecodeBitmapN
    // looks at the width alone to decide whether to scale, and relies on this check for the
    // height.
    const bool scaled = destWidth != 0 || destHeight != 0;
    if (!IsKnownPixelFormat(pixelFormat) || (scaled && (destWidth <= 0 || destHeight <= 0))) {
        return FailN(E_INVALID_ARG);
    }
    QByteArray data;
    const result r = ImageSource::ReadDeviceFile(srcPath, MAX_SOURCE_BYTES, data);
    if (r != E_SUCCESS) return FailN(r);
    return ImageSource::DecodeBitmapN(data, pixelFormat, destWidth, destHeight, srcPath);
}

Bitmap* Image::DecodeN(const pal::base::ByteBuffer& srcBuf, ImageFormat srcFormat, BitmapPixelFormat pixelFormat) const
{
    return DecodeN(srcBuf, srcFormat, pixelFormat, 0, 0);
}

// The stated source format has no influence: ImageSource recognises the format from the bytes.
Bitmap* Image::DecodeN(const pal::base::ByteBuffer& srcBuf, ImageFormat /*srcFormat*/, BitmapPixelFormat pixelFormat,
                       int destWidth, int destHeight) const
{
    const bool scaled = destWidth != 0 || destHeight != 0;
    if (!IsKnownPixelFormat(pixelFormat) || (scaled && (destWidth <= 0 || destHeight <= 0))) {
        return FailN(E_INVALID_ARG);
    }
    // Checked before ToBytes so that an oversized buffer is never copied.
    if (srcBuf.GetLimit() > MAX_SOURCE_BYTES) return FailN(E_OVERFLOW);
    const QByteArray data = ToBytes(srcBuf);
    if (data.isEmpty()) return FailN(E_INVALID_ARG);
    return ImageSource::DecodeBitmapN(data, pixelFormat, destWidth, destHeight, pal::base::String());
}

result Image::EncodeToFile(const Bitmap& srcBitmap, ImageFormat destFormat, const pal::base::String& destPath,
                           bool overwrite) const
{
    if (srcBitmap.GetBitsPerPixel() == 0) return Fail(E_INVALID_ARG);
    QByteArray bytes;
    // The bytes are complete before the file is touched, so an unsupported format such as GIF
    // leaves an existing target alone.
    result r = Encode(pal::graphics::internal::BitmapImage(srcBitmap), destFormat, JPEG_QUALITY, bytes);
    if (r == E_SUCCESS) r = WriteDeviceFile(destPath, bytes, overwrite);
    return Fail(r);
}

pal::base::ByteBuffer* Image::EncodeToBufferN(const Bitmap& srcBitmap, ImageFormat destFormat) const
{
    if (srcBitmap.GetBitsPerPixel() == 0) {
        ImageSource::Report(E_INVALID_ARG);
        return nullptr;
    }
    QByteArray bytes;
    const result r = Encode(pal::graphics::internal::BitmapImage(srcBitmap), destFormat, JPEG_QUALITY, bytes);
    if (r != E_SUCCESS) {
        ImageSource::Report(r);
        return nullptr;
    }
    return ToBufferN(bytes);
}

// The result is a JPEG whatever the source format, so a PNG that already fits the limit is still
// encoded again. The caller owns the buffer; null means failure, with the reason in the last
// result.
pal::base::ByteBuffer* Image::CompressJpegN(const pal::base::ByteBuffer& srcImageBuf, int limitSize) const
{
    const QByteArray data = ToBytes(srcImageBuf);
    result r = limitSize <= 0 || data.isEmpty() ? E_INVALID_ARG : E_SUCCESS;
    if (r == E_SUCCESS && data.size() <= limitSize && ImageSource::DetectFormat(data) == IMG_FORMAT_JPG) {
        return ToBufferN(data);  // already fits: no second loss of quality
    }
    QImage image;
    if (r == E_SUCCESS) r = ImageSource::Decode(data, QSize(), image);
    QByteArray bytes;
    if (r == E_SUCCESS) r = CompressToLimit(image, limitSize, bytes);
    if (r != E_SUCCESS) {
        ImageSource::Report(r);
        return nullptr;
    }
    return ToBufferN(bytes);
}

result Image::CompressJpeg(const pal::base::String& srcPath, const pal::base::String& destPath, int limitSize) const
{
    if (limitSize <= 0) return Fail(E_INVALID_ARG);
    QByteArray data;
    result r = ImageSource::ReadDeviceFile(srcPath, MAX_SOURCE_BYTES, data);
    QByteArray bytes;
    if (r == E_SUCCESS && data.size() <= limitSize && ImageSource::DetectFormat(data) == IMG_FORMAT_JPG) {
        bytes = data;
    } else {
        // A failed read also lands here; both steps are then skipped and its error is carried to
        // the end.
        QImage image;
        if (r == E_SUCCESS) r = ImageSource::Decode(data, QSize(), image);
        if (r == E_SUCCESS) r = CompressToLimit(image, limitSize, bytes);
    }
    // An existing target is replaced without asking. The source has been read completely by now.
    if (r == E_SUCCESS) r = WriteDeviceFile(destPath, bytes, true);
    return Fail(r);
}

result Image::DecodeUrl(const pal::base::utility::Uri& srcImageUrl, BitmapPixelFormat colorFormat, int destWidth,
                        int destHeight, long& requestId, IImageDecodeUrlEventListener& listener, long /*timeout*/)
{
    // Unlike DecodeN, a box of 0 by 0 is refused here: a URL picture needs a positive width and
    // height.
    if (!IsKnownPixelFormat(colorFormat) || destWidth <= 0 || destHeight <= 0) return Fail(E_INVALID_ARG);
    // Created on first use. The registry owns the running requests, so they are released along
    // with it.
    if (!m_urlRequests) m_urlRequests = std::make_shared<UrlRequests>();
    const long id = g_nextRequestId.fetch_add(1);
    // It has to be held by a shared_ptr, because the request calls shared_from_this when it
    // answers.
    auto request = std::make_shared<internal::ImageUrlRequest>(id, colorFormat, destWidth, destHeight, listener,
                                                               m_urlRequests);
    const result r = request->Start(srcImageUrl);
    // A request that fails to start is dropped: it never enters the registry, and requestId keeps
    // its old value.
    if (r != E_SUCCESS) return Fail(r);
    m_urlRequests->active.emplace(id, std::move(request));
    requestId = id;
    return Fail(E_SUCCESS);
}

// IMG_FORMAT_NONE stands for both an unreadable file and an unknown format; the last result tells
// them apart, with E_UNSUPPORTED for a file that was read but not recognised.
ImageFormat Image::GetImageFormat(const pal::base::String& srcPath) const
{
    QByteArray data;
    const result r = ImageSource::ReadDeviceFile(srcPath, MAX_SOURCE_BYTES, data);
    if (r != E_SUCCESS) {
        ImageSource::Report(r);
        return IMG_FORMAT_NONE;
    }
    const ImageFormat format = ImageSource::DetectFormat(data);
    ImageSource::Report(format == IMG_FORMAT_NONE ? E_UNSUPPORTED : E_SUCCESS);
    return format;
}

}  // namespace pal::media
