/*
 * Reaches through a Bitmap's m_impl for other graphics code; each function dereferences it without
 * a check, so the bitmap passed in must have an implementation.
 */
#include "pal/graphics/internal/BitmapAccess.h"

#include "BitmapImpl_p.h"

namespace pal::graphics::internal {

std::uint64_t BitmapAccess::GetId(const Bitmap& bitmap) { return bitmap.m_impl->id; }

pal::base::String BitmapAccess::GetName(const Bitmap& bitmap) { return bitmap.m_impl->name; }

Bitmap::Impl& BitmapAccess::GetImpl(const Bitmap& bitmap) { return *bitmap.m_impl; }

void BitmapAccess::SetName(Bitmap& bitmap, const pal::base::String& name) { bitmap.m_impl->name = name; }

}  // namespace pal::graphics::internal
