/*
 * Steps through a list of directory entries by index; after Reset, MoveNext must succeed before an
 * entry can be read.
 */
#include "pal/io/DirEnumerator.h"

namespace pal::io {

result DirEnumerator::MoveNext()
{
    // With two entries the index goes from -1 to 0 and 1, then stays at 2. Parking it there keeps
    // repeated calls at the end and makes GetCurrentDirEntry report E_INVALID_STATE.
    if (m_index + 1 >= static_cast<long>(m_entries.size())) {
        m_index = static_cast<long>(m_entries.size());
        return E_END_OF_FILE;
    }
    ++m_index;
    return E_SUCCESS;
}

result DirEnumerator::Reset()
{
    m_index = -1;
    return E_SUCCESS;
}

DirEntry DirEnumerator::GetCurrentDirEntry() const
{
    if (m_index < 0 || m_index >= static_cast<long>(m_entries.size())) {
        SetLastResult(E_INVALID_STATE);
        return DirEntry();
    }
    SetLastResult(E_SUCCESS);
    return m_entries[static_cast<std::size_t>(m_index)];
}

}  // namespace pal::io
