/*
 * Carries a listed item's name, size and flags as a copyable value without setters, so an entry
 * changes only by assigning a whole one; DirEnumerator keeps them in a vector.
 */
#pragma once
#include "pal/base/Object.h"
#include "pal/base/String.h"

namespace pal::io {

// One entry of a folder listing.
class DirEntry : public pal::base::Object {
public:
    // No name, size 0 and both flags false.
    DirEntry() = default;
    DirEntry(pal::base::String name, long long size, bool directory, bool readOnly)
        : m_name(std::move(name)), m_size(size), m_directory(directory), m_readOnly(readOnly) {}

    pal::base::String GetName() const { return m_name; }
    long long GetFileSize() const { return m_size; }
    bool IsDirectory() const { return m_directory; }
    bool IsReadOnly() const { return m_readOnly; }

private:
    pal::base::String m_name;
    long long m_size = 0;
    bool m_directory = false;
    bool m_readOnly = false;
};

}  // namespace pal::io
