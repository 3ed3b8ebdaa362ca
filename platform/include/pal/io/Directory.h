#pragma once
// A folder of the device (see DeviceRoot for the paths). Folders are created owner-only (0700).
#include "pal/base/Object.h"
#include "pal/base/Result.h"
#include "pal/base/String.h"

namespace pal::io {

class DirEnumerator;

class Directory : public pal::base::Object {
public:
    Directory() = default;
    ~Directory() override = default;

    // E_FILE_NOT_FOUND when the folder is missing, E_ILLEGAL_ACCESS for a path outside the device.
    result Construct(const pal::base::String& path);
    // A new listing the caller deletes; null with the last result on failure.
    DirEnumerator* ReadN();

    static result Create(const pal::base::String& path, bool createParentDirectories = false);
    // A non-empty folder is removed only when recursive is true.
    static result Remove(const pal::base::String& path, bool recursive = false);
    static bool IsDirectoryExist(const pal::base::String& path);

private:
    pal::base::String m_path;
    bool m_constructed = false;
};

}  // namespace pal::io
