#pragma once
// The answer to Image::DecodeUrl, delivered once per request from the event loop, never inside
// DecodeUrl. The bitmap is only lent for the call (copy it to keep it); it is null on failure.
// On failure r is the reason: E_CONNECTION_FAILED, E_TIMEOUT, E_CERT_VERIFY_FAILED for the
// transport; E_FAILURE for an HTTP status other than 200, with errorCode its number as text ("302",
// "404") and errorMessage its reason phrase; a decoding failure (E_UNSUPPORTED, E_PARSING_FAILED,
// E_OVERFLOW) with empty texts.
#include "pal/base/String.h"
#include "pal/graphics/Bitmap.h"

namespace pal::media {

class IImageDecodeUrlEventListener {
public:
    virtual ~IImageDecodeUrlEventListener() = default;
    virtual void OnImageDecodeUrlReceived(long requestId, pal::graphics::Bitmap* bitmap, unsigned long r,
                                          pal::base::String errorCode, pal::base::String errorMessage) = 0;
};

}  // namespace pal::media
