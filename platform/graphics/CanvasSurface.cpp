/*
 * Owns the ARGB8888 bitmap that canvases paint into, and Create returns null when that bitmap
 * cannot be built.
 */
#include "pal/graphics/internal/CanvasSurface.h"

namespace pal::graphics::internal {

std::shared_ptr<CanvasSurface> CanvasSurface::Create(const Dimension& size)
{
    std::shared_ptr<CanvasSurface> surface(new CanvasSurface());
    if (surface->Resize(size) != E_SUCCESS) return nullptr;
    return surface;
}

Dimension CanvasSurface::GetSize() const
{
    return m_raster ? Dimension(m_raster->GetWidth(), m_raster->GetHeight()) : Dimension();
}

result CanvasSurface::Resize(const Dimension& size)
{
    // Built separately, so a failure leaves the current raster untouched. On success the old
    // pixels are dropped, not copied.
    auto raster = std::make_unique<Bitmap>();
    const result r = raster->Construct(size, BITMAP_PIXEL_FORMAT_ARGB8888);
    if (r != E_SUCCESS) return r;
    m_raster = std::move(raster);
    return E_SUCCESS;
}

}  // namespace pal::graphics::internal
