#pragma once
// The package's resources. Pictures live under res/images/ (the 480 x 800 set), named by a path
// relative to that folder, with or without a leading "/"; PNG and JPEG are decoded by content.
// Strings come from the package's string table (res/strings.xml: <string id="...">text</string>).
#include "pal/base/Result.h"
#include "pal/base/String.h"
#include "pal/graphics/GraphicsTypes.h"

namespace pal::graphics { class Bitmap; }

namespace pal::app {

class AppResource {
public:
    static AppResource* GetInstance();
    // A new bitmap the caller deletes; null with E_FILE_NOT_FOUND (missing) or E_PARSING_FAILED.
    pal::graphics::Bitmap* GetBitmapN(const pal::base::String& imagePath,
                                      pal::graphics::BitmapPixelFormat pixelFormat =
                                          pal::graphics::BITMAP_PIXEL_FORMAT_ARGB8888) const;
    // E_OBJ_NOT_FOUND when the id is not in the table (out is left).
    result GetString(const pal::base::String& resourceId, pal::base::String& out) const;

private:
    AppResource() = default;
};

}  // namespace pal::app
