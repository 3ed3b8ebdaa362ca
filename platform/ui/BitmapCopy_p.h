#pragma once
// Controls keep their own copies of the bitmaps they are given (callers free theirs right after).
#include <memory>

#include "pal/graphics/Bitmap.h"
#include "pal/graphics/internal/BitmapAccess.h"

namespace pal::ui::detail {

// A copy of the whole bitmap (keeping its name), or null for an unconstructed one.
inline std::shared_ptr<pal::graphics::Bitmap> CopyBitmap(const pal::graphics::Bitmap& source)
{
    if (source.GetWidth() <= 0 || source.GetHeight() <= 0) {
        return nullptr;
    }
    auto copy = std::make_shared<pal::graphics::Bitmap>();
    if (copy->Construct(source, pal::graphics::Rectangle(0, 0, source.GetWidth(), source.GetHeight())) != E_SUCCESS) {
        return nullptr;
    }
    return copy;
}

inline std::shared_ptr<pal::graphics::Bitmap> CopyBitmap(const pal::graphics::Bitmap* pSource)
{
    return pSource == nullptr ? nullptr : CopyBitmap(*pSource);
}

inline pal::base::String BitmapName(const std::shared_ptr<pal::graphics::Bitmap>& bitmap)
{
    return bitmap ? pal::graphics::internal::BitmapAccess::GetName(*bitmap) : pal::base::String();
}

}  // namespace pal::ui::detail
