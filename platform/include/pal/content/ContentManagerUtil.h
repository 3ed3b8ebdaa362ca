#pragma once
// Content helpers.
#include "pal/base/String.h"
#include "pal/content/ImageMetadata.h"

namespace pal::content {

class ContentManagerUtil {
public:
    // The metadata of a picture file (a device path), or null with the reason in GetLastResult():
    // E_FILE_NOT_FOUND, E_ILLEGAL_ACCESS for a path outside the device, E_UNSUPPORTED when the file
    // is not a picture.
    static ImageMetadata* GetImageMetaN(const pal::base::String& contentPath);
};

}  // namespace pal::content
