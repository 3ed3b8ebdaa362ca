#pragma once
// Host file-system helpers shared by the files, folders and device code of this library.
#include <string>

#include "pal/base/Result.h"

namespace pal::io::hostfs {

constexpr unsigned FOLDER_MODE = 0700;
constexpr unsigned FILE_MODE = 0600;

[[nodiscard]] result ResultFromErrno(int error);
[[nodiscard]] bool RealPath(const std::string& path, std::string& out);
[[nodiscard]] bool Exists(const std::string& path);
[[nodiscard]] bool IsDirectory(const std::string& path);
// mkdir -p with owner-only folders; existing folders are fine.
[[nodiscard]] result MakeDirectories(const std::string& path);
[[nodiscard]] result CopyFile(const std::string& source, const std::string& target);
// Removes a file, a symbolic link (never its target) or a folder with everything below it.
[[nodiscard]] result RemoveTree(const std::string& path);

}  // namespace pal::io::hostfs
