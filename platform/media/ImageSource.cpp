/*
 * Turns encoded picture bytes into sizes, images and bitmaps under fixed limits on bytes and
 * pixels. DecodeBitmapN is the full path: it reads the size and fits it to the box if there is
 * one, decodes, then builds the bitmap and reports the outcome. The steps below it only return a
 * result and leave the last result to their caller. The format is judged from the content, not
 * from a file name.
 */
#include "ImageSource_p.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <memory>
#include <string>

#include "pal/graphics/internal/BitmapAccess.h"
#include "pal/graphics/internal/QtBridge_p.h"
#include "pal/io/DeviceRoot.h"
#include "pal/media/Image.h"

namespace pal::media::internal {

result ImageSource::ReadDeviceFile(const pal::base::String& path, long long maxBytes, QByteArray& data)
{
    std::string hostPath;
    const result mapped = pal::io::DeviceRoot::MapPath(path, false, hostPath);
    if (mapped != E_SUCCESS) return mapped;
    const QString name = QString::fromStdString(hostPath);
    const QFileInfo info(name);
    if (!info.exists() || !info.isFile()) return E_FILE_NOT_FOUND;
    if (info.size() > maxBytes) return E_OVERFLOW;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) return E_IO;
    // The file may grow after the size check, so one byte beyond the limit is requested. With a
    // limit of 100, getting 101 bytes proves it is too large without reading the rest.
    data = file.read(maxBytes + 1);
    if (data.size() > maxBytes) return E_OVERFLOW;
    return E_SUCCESS;
}

ImageFormat ImageSource::DetectFormat(const QByteArray& data)
{
    // QBuffer needs a non-const array. The copy shares its bytes with data, so it costs little.
    QByteArray copy = data;
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly)) return IMG_FORMAT_NONE;
    const QByteArray format = QImageReader::imageFormat(&buffer);
    if (format == "jpeg" || format == "jpg") return IMG_FORMAT_JPG;
    if (format == "png") return IMG_FORMAT_PNG;
    if (format == "bmp") return IMG_FORMAT_BMP;
    if (format == "gif") return IMG_FORMAT_GIF;
    return IMG_FORMAT_NONE;
}

result ImageSource::ReadSize(const QByteArray& data, QSize& size)
{
    // Separates the two failures: unrecognised bytes give E_UNSUPPORTED, a known format with an
    // unusable header gives E_PARSING_FAILED.
    if (DetectFormat(data) == IMG_FORMAT_NONE) return E_UNSUPPORTED;
    QByteArray copy = data;
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly)) return E_IO;
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    size = reader.size();
    if (!size.isValid() || size.isEmpty()) return E_PARSING_FAILED;
    return E_SUCCESS;
}

result ImageSource::Decode(const QByteArray& data, const QSize& scaledSize, QImage& image)
{
    if (data.size() > Image::MAX_SOURCE_BYTES) return E_OVERFLOW;
    if (DetectFormat(data) == IMG_FORMAT_NONE) return E_UNSUPPORTED;
    QByteArray copy = data;
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly)) return E_IO;
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);  // callers read the orientation and turn the picture themselves
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) return E_PARSING_FAILED;
    // Tested before read allocates the pixels, and on the stored size even if the result will be
    // scaled down. The product needs 64 bits: 50000 x 50000 is 2,500,000,000, more than a 32-bit
    // int holds.
    if (static_cast<long long>(size.width()) * size.height() > Image::MAX_SOURCE_PIXELS) return E_OVERFLOW;
    if (scaledSize.isValid() && scaledSize != size) reader.setScaledSize(scaledSize);
    QImage decoded;
    if (!reader.read(&decoded) || decoded.isNull()) return E_PARSING_FAILED;
    image = std::move(decoded);
    return E_SUCCESS;
}

pal::graphics::Bitmap* ImageSource::DecodeBitmapN(const QByteArray& data, pal::graphics::BitmapPixelFormat pixelFormat,
                                                  int boxWidth, int boxHeight, const pal::base::String& name)
{
    QSize scaled;
    result r = E_SUCCESS;
    if (boxWidth > 0) {
        QSize size;
        r = ReadSize(data, size);
        // Also runs when ReadSize failed; the value is then unused, because Decode is skipped.
        scaled = FitInside(size, boxWidth, boxHeight);
    }
    QImage image;
    if (r == E_SUCCESS) r = Decode(data, scaled, image);
    // The unique_ptr frees the bitmap if a step fails; on success release hands it to the caller.
    auto bitmap = std::make_unique<pal::graphics::Bitmap>();
    if (r == E_SUCCESS) r = pal::graphics::internal::ConstructFromImage(*bitmap, image, pixelFormat);
    Report(r);
    if (r != E_SUCCESS) return nullptr;
    pal::graphics::internal::BitmapAccess::SetName(*bitmap, name);
    return bitmap.release();
}

QSize ImageSource::FitInside(const QSize& picture, int boxWidth, int boxHeight)
{
    const long long w = picture.width();
    const long long h = picture.height();
    // A picture that fits already keeps its size; nothing is enlarged.
    if (w <= boxWidth && h <= boxHeight) return picture;
    // Compare boxWidth / w with boxHeight / h without rounding.
    if (static_cast<long long>(boxWidth) * h <= static_cast<long long>(boxHeight) * w) {
        // The width is the tighter side. For 4000x3000 in an 800x800 box, 800 * 3000 is less than
        // 800 * 4000, so the height is (3000 * 800 + 2000) / 4000 = 600. Adding w / 2 rounds to
        // nearest, and the clamp keeps a very flat picture at least 1 high.
        const long long scaledH = std::clamp<long long>((h * boxWidth + w / 2) / w, 1, boxHeight);
        return QSize(boxWidth, static_cast<int>(scaledH));
    }
    // The height is the tighter side, with the same rounding: 3000x4000 in that box gives 600x800.
    const long long scaledW = std::clamp<long long>((w * boxHeight + h / 2) / h, 1, boxWidth);
    return QSize(static_cast<int>(scaledW), boxHeight);
}

void ImageSource::Report(result r) { pal::SetLastResult(r); }

}  // namespace pal::media::internal
