#pragma once
// Encoded pictures read from device paths, with the limits that keep untrusted pictures from
// exhausting memory. Shared by the image and content services.
#include <QByteArray>
#include <QImage>
#include <QSize>

#include "pal/base/Result.h"
#include "pal/base/String.h"
#include "pal/graphics/Bitmap.h"
#include "pal/media/MediaTypes.h"

namespace pal::media::internal {

class ImageSource {
public:
    // The whole file; E_OVERFLOW when larger than maxBytes.
    [[nodiscard]] static result ReadDeviceFile(const pal::base::String& path, long long maxBytes, QByteArray& data);
    // The format recognised in the bytes, or IMG_FORMAT_NONE.
    static ImageFormat DetectFormat(const QByteArray& data);
    // The picture's size from its header, without decoding; E_UNSUPPORTED when not a picture.
    [[nodiscard]] static result ReadSize(const QByteArray& data, QSize& size);
    // Decodes, scaled to `scaledSize` when it is valid. Refuses pictures above the pixel cap.
    [[nodiscard]] static result Decode(const QByteArray& data, const QSize& scaledSize, QImage& image);
    // A new bitmap of the picture, fitted inside the box when boxWidth > 0, named after where it came
    // from; null with the reason in the last result.
    static pal::graphics::Bitmap* DecodeBitmapN(const QByteArray& data, pal::graphics::BitmapPixelFormat pixelFormat,
                                                int boxWidth, int boxHeight, const pal::base::String& name);
    // The largest size of the picture's aspect ratio inside the box; never larger than the picture.
    static QSize FitInside(const QSize& picture, int boxWidth, int boxHeight);

    static void Report(result r);
};

}  // namespace pal::media::internal
