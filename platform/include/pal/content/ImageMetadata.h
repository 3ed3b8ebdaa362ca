#pragma once
// What a picture file tells about itself without being decoded.
#include "pal/base/Object.h"

namespace pal::content {

class ImageMetadata : public pal::base::Object {
public:
    ImageMetadata(int width, int height, int orientation) : m_width(width), m_height(height), m_orientation(orientation) {}
    ~ImageMetadata() override = default;

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    // The EXIF orientation, 1 .. 8 (6: the picture must be turned a quarter clockwise to be upright);
    // -1 when the file records none.
    int GetOrientation() const { return m_orientation; }

private:
    int m_width;
    int m_height;
    int m_orientation;
};

}  // namespace pal::content
