#pragma once
// The entries of one folder, read when Directory::ReadN ran, sorted by name, without "." and "..".
// Positioned before the first entry: MoveNext() gives E_SUCCESS while an entry is current and
// E_END_OF_FILE after the last.
#include <vector>

#include "pal/base/Object.h"
#include "pal/base/Result.h"
#include "pal/io/DirEntry.h"

namespace pal::io {

class DirEnumerator : public pal::base::Object {
public:
    explicit DirEnumerator(std::vector<DirEntry> entries) : m_entries(std::move(entries)) {}

    result MoveNext();
    result Reset();
    // The current entry; an empty entry with last result E_INVALID_STATE when none is current.
    DirEntry GetCurrentDirEntry() const;

private:
    std::vector<DirEntry> m_entries;
    long m_index = -1;
};

}  // namespace pal::io
