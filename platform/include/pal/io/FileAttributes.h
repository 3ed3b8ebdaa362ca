/*
 * Carries a path's size and two flags without setters, so File::GetAttributes can fill the
 * caller's object only by assigning a whole one.
 */
#pragma once
#include "pal/base/Object.h"

namespace pal::io {

// What File::GetAttributes reports about one path.
class FileAttributes : public pal::base::Object {
public:
    // Looks like an empty writable file, so check the result first.
    FileAttributes() = default;
    FileAttributes(long long size, bool directory, bool readOnly)
        : m_size(size), m_directory(directory), m_readOnly(readOnly) {}

    long long GetFileSize() const { return m_size; }
    bool IsDirectory() const { return m_directory; }
    bool IsReadOnly() const { return m_readOnly; }

private:
    long long m_size = 0;
    bool m_directory = false;
    bool m_readOnly = false;
};

}  // namespace pal::io
