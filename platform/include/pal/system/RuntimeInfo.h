#pragma once
// Memory figures in bytes: "AllocatedMemory", "AvailableMemory", "MaxAllocatableMemory". The real
// client reads them from the host; under test they are the device model's fixed numbers. Another
// key fails with E_OBJ_NOT_FOUND and leaves the value untouched.
#include "pal/base/Result.h"
#include "pal/base/String.h"

namespace pal::system {

class RuntimeInfo {
public:
    static result GetValue(const pal::base::String& key, long long& value);
};

}  // namespace pal::system
