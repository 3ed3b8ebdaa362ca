#pragma once
// Sets the last result and hands it back, so one statement both reports and returns.
#include "pal/base/Result.h"

namespace pal::graphics::internal {

inline result Report(result r)
{
    pal::SetLastResult(r);
    return r;
}

}  // namespace pal::graphics::internal
