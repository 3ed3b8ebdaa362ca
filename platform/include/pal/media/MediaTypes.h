#pragma once
// Enumerations of the image services. The numeric values are the ones application code passes.

namespace pal::media {

enum ImageFormat {
    IMG_FORMAT_NONE = -1,
    IMG_FORMAT_JPG = 0,
    IMG_FORMAT_PNG = 1,
    IMG_FORMAT_BMP = 2,
    IMG_FORMAT_GIF = 3,
};

// Pixel layouts of raw buffers. 0x103 is the layout of every Bitmap: native-endian 0xAARRGGBB words.
enum MediaPixelFormat {
    MEDIA_PIXEL_FORMAT_RGB565LE = 0x101,
    MEDIA_PIXEL_FORMAT_ARGB8888 = 0x103,
};

// Clockwise quarter turns.
enum ImageRotationType {
    IMAGE_ROTATION_0 = 0,
    IMAGE_ROTATION_90 = 1,
    IMAGE_ROTATION_180 = 2,
    IMAGE_ROTATION_270 = 3,
};

}  // namespace pal::media
