#pragma once
// The simulated phone's storage. Internal to the layer (application code uses device paths).
//
// One host folder per device. Device paths map as:
//   "/Home/..."  -> <root>/Home/...
//   "/Media/..." -> <root>/Media/...
//   "/Res/..." and "file:///Res/..." -> the installed resource folder, read-only.
// A path that is not absolute under one of these roots, whose ".." segments would leave its root,
// or that reaches through a symbolic link to outside its root, is refused with E_ILLEGAL_ACCESS
// and never followed.
//
// Provisioning lays out the folders (0700) and, when it is missing, creates "/Home/Tolvo.sqlite"
// (0600) from the resource schema "data/Tolvo.schema.sql"; the application never creates its
// database itself.
#include <string>

#include "pal/base/Result.h"
#include "pal/base/String.h"

namespace pal::io {

class DeviceRoot {
public:
    // "$XDG_DATA_HOME/tolvo/devices/default", or "~/.local/share/tolvo/devices/default".
    static std::string GetDefaultRoot();
    // Chooses the device folder (created when missing, 0700). Does not provision.
    static result SetRoot(const std::string& hostPath);
    // The chosen folder; the default one when none was chosen.
    static std::string GetRoot();
    // The folder "/Res/" maps to; the installed resources unless overridden.
    static void SetResourceDir(const std::string& hostPath);
    static std::string GetResourceDir();

    // Lays out the device: folders, the database from the schema, the message clips. Leaves what
    // exists untouched. Runs by itself on the first path mapped on a device not yet provisioned.
    static result Provision();

    // Maps a device path to a host path. forWrite refuses the read-only roots and the paths a test
    // made unwritable.
    [[nodiscard]] static result MapPath(const pal::base::String& devicePath, bool forWrite,
                                        std::string& hostPath);

    // Test hook: writes to this device path (a file, or everything under a folder) fail with
    // E_ILLEGAL_ACCESS until cleared.
    static void SetUnwritable(const pal::base::String& devicePath, bool unwritable);
    static void ClearUnwritable();

    static constexpr const char* DATABASE_PATH = "/Home/Tolvo.sqlite";
    static constexpr const char* SCHEMA_RESOURCE = "data/Tolvo.schema.sql";
};

}  // namespace pal::io
