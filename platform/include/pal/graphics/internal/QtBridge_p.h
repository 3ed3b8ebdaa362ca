#pragma once
// Inside the platform layer only (needs Qt): a bitmap's pixels as a QImage of Format_ARGB32, shared
// with the bitmap (painting into it changes the bitmap), and bitmaps made from QImages.
#include <QImage>

#include "pal/graphics/Bitmap.h"

namespace pal::graphics::internal {

// The bitmap's image; a null QImage for a bitmap not constructed.
QImage& BitmapImage(Bitmap& bitmap);
const QImage& BitmapImage(const Bitmap& bitmap);
// Constructs an unconstructed bitmap from an image (converted to Format_ARGB32).
result ConstructFromImage(Bitmap& bitmap, const QImage& image, BitmapPixelFormat pixelFormat);

}  // namespace pal::graphics::internal
