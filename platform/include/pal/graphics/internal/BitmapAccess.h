#pragma once
// Identity of bitmaps, as display lists record it.
#include <cstdint>

#include "pal/base/String.h"
#include "pal/graphics/Bitmap.h"

namespace pal::graphics::internal {

class BitmapAccess {
public:
    static std::uint64_t GetId(const Bitmap& bitmap);  // unique per constructed bitmap; 0 before Construct
    // Where the pixels came from (a decoded file or a resource path); area copies keep it.
    static pal::base::String GetName(const Bitmap& bitmap);
    static void SetName(Bitmap& bitmap, const pal::base::String& name);
    // The inside of a bitmap, for the layer's own sources.
    static Bitmap::Impl& GetImpl(const Bitmap& bitmap);
};

}  // namespace pal::graphics::internal
