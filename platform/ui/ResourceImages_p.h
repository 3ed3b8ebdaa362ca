#pragma once
// Pictures and layout files of the installed package (the folder "/Res/" maps to).
#include <string>

#include "pal/base/Result.h"
#include "pal/base/String.h"
#include "pal/graphics/GraphicsTypes.h"

namespace pal::graphics { class Bitmap; }

namespace pal::ui::detail {

class ResourceImages {
public:
    // The host path of a file under the package's resource folder, from a relative name with or
    // without a leading "/". False for names that would leave the folder.
    [[nodiscard]] static bool ResolvePath(const char* folder, const pal::base::String& name, std::string& hostPath);
    // A new bitmap of res/images/<path> (PNG or JPEG by content), named by the path; null and the
    // last result E_FILE_NOT_FOUND, E_PARSING_FAILED or E_INVALID_ARG on failure.
    static pal::graphics::Bitmap* LoadN(const pal::base::String& path, pal::graphics::BitmapPixelFormat format);
};

}  // namespace pal::ui::detail
