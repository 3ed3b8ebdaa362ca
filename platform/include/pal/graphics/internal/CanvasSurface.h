#pragma once
// What canvases draw into: a raster (an ARGB8888 Bitmap) and the display list of every operation
// drawn on it, in order. Inside the layer only: the UI layer owns one surface per form and paints
// the raster into a widget or a PNG; tests read the display list. Canvases hold the surface by
// shared pointer, so a canvas outliving its form stays safe.
#include <memory>
#include <vector>

#include "pal/base/Result.h"
#include "pal/graphics/Bitmap.h"
#include "pal/graphics/Canvas.h"
#include "pal/graphics/Dimension.h"
#include "pal/graphics/Rectangle.h"
#include "pal/graphics/internal/DrawOp.h"

namespace pal::graphics::internal {

class CanvasSurface {
public:
    // A surface of that size cleared to transparent; null when the size is not positive.
    static std::shared_ptr<CanvasSurface> Create(const Dimension& size);

    Dimension GetSize() const;
    // A new raster of the new size, cleared; the display list is kept.
    result Resize(const Dimension& size);

    // Replaced by Resize: hold no reference across it.
    Bitmap& GetRaster() { return *m_raster; }
    const Bitmap& GetRaster() const { return *m_raster; }

    const std::vector<DrawOp>& GetDrawOps() const { return m_ops; }
    void ClearDrawOps() { m_ops.clear(); }
    void Record(DrawOp op) { m_ops.push_back(std::move(op)); }

private:
    CanvasSurface() = default;
    std::unique_ptr<Bitmap> m_raster;
    std::vector<DrawOp> m_ops;
};

}  // namespace pal::graphics::internal
