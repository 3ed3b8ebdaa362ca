#pragma once
// Decoding and encoding pictures. Paths are device paths ("/Home/...", "/Media/...", "/Res/...");
// a path outside the device is refused (E_ILLEGAL_ACCESS). Methods ending in N return a new object
// the caller owns, or null with the reason in GetLastResult(). Formats are recognised by content.
// Decoding refuses sources larger than MAX_SOURCE_BYTES or MAX_SOURCE_PIXELS (E_OVERFLOW), so data
// from a peer cannot exhaust memory. The EXIF orientation is not applied: callers read it
// (pal::content::ContentManagerUtil::GetImageMetaN) and rotate.
#include <memory>

#include "pal/base/Object.h"
#include "pal/base/Result.h"
#include "pal/base/String.h"
#include "pal/graphics/Bitmap.h"
#include "pal/graphics/GraphicsTypes.h"
#include "pal/media/IImageDecodeUrlEventListener.h"
#include "pal/media/MediaTypes.h"

namespace pal::base { class ByteBuffer; }
namespace pal::base::utility { class Uri; }

namespace pal::media {

class Image : public pal::base::Object {
public:
    Image();
    ~Image() override;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    result Construct();

    pal::graphics::Bitmap* DecodeN(const pal::base::String& srcPath, pal::graphics::BitmapPixelFormat pixelFormat) const;
    // Scaled to fit inside destWidth x destHeight keeping the aspect ratio; never enlarged.
    pal::graphics::Bitmap* DecodeN(const pal::base::String& srcPath, pal::graphics::BitmapPixelFormat pixelFormat,
                                   int destWidth, int destHeight) const;
    // From encoded bytes 0 .. limit of the buffer; srcFormat is a hint, the content decides.
    pal::graphics::Bitmap* DecodeN(const pal::base::ByteBuffer& srcBuf, ImageFormat srcFormat,
                                   pal::graphics::BitmapPixelFormat pixelFormat) const;
    pal::graphics::Bitmap* DecodeN(const pal::base::ByteBuffer& srcBuf, ImageFormat srcFormat,
                                   pal::graphics::BitmapPixelFormat pixelFormat, int destWidth, int destHeight) const;

    // An existing file without overwrite is E_ALREADY_EXIST.
    result EncodeToFile(const pal::graphics::Bitmap& srcBitmap, ImageFormat destFormat,
                        const pal::base::String& destPath, bool overwrite) const;
    // The encoded bytes; position 0, limit = their count.
    pal::base::ByteBuffer* EncodeToBufferN(const pal::graphics::Bitmap& srcBitmap, ImageFormat destFormat) const;

    // Re-encodes a picture as JPEG of at most limitSize bytes, lowering the quality and, when the
    // lowest quality is still too large, the size. E_OVERFLOW when even a tiny picture does not fit.
    pal::base::ByteBuffer* CompressJpegN(const pal::base::ByteBuffer& srcImageBuf, int limitSize) const;
    result CompressJpeg(const pal::base::String& srcPath, const pal::base::String& destPath, int limitSize) const;

    // Downloads a picture (http or https, redirects not followed) and decodes it fitted inside
    // destWidth x destHeight like DecodeN; the answer comes to the listener (not owned; it must
    // outlive the request or this Image). requestId receives the request's id. Deleting the Image
    // cancels its requests silently. The transport's time-outs apply; timeout is not used.
    // E_INVALID_ARG for a URI that is not http(s) or a bad box; then no answer follows.
    result DecodeUrl(const pal::base::utility::Uri& srcImageUrl, pal::graphics::BitmapPixelFormat colorFormat,
                     int destWidth, int destHeight, long& requestId, IImageDecodeUrlEventListener& listener,
                     long timeout);

    // The format of a file by its content; IMG_FORMAT_NONE with the reason in GetLastResult().
    ImageFormat GetImageFormat(const pal::base::String& srcPath) const;

    static constexpr int JPEG_QUALITY = 85;
    static constexpr long long MAX_SOURCE_BYTES = 32LL * 1024 * 1024;
    static constexpr long long MAX_SOURCE_PIXELS = 50LL * 1000 * 1000;

    struct UrlRequests;  // opaque; defined inside the layer

private:
    std::shared_ptr<UrlRequests> m_urlRequests;
};

}  // namespace pal::media
