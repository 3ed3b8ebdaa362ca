#pragma once
// Stretching a nine-patch picture to a rectangle.
#include <QImage>
#include <QPainter>
#include <QRect>

namespace pal::graphics::internal {

class NinePatch {
public:
    // Paints source stretched to target. With markers (see Canvas::DrawNinePatchedBitmap) the
    // 1-pixel border is left out and the marked columns and rows stretch; otherwise the middle third.
    static void Paint(QPainter& painter, const QImage& source, const QRect& target);

    struct Stretch {
        int start = 0;  // first stretchable column (row) of the content, border excluded
        int end = 0;    // one past the last
    };
    // The marked ranges, or false when the picture has no complete marker border.
    [[nodiscard]] static bool FindMarkers(const QImage& source, Stretch& horizontal, Stretch& vertical);
};

}  // namespace pal::graphics::internal
