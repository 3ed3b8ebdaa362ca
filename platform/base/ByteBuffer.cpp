/*
 * A byte array with a cursor, keeping 0 <= position <= limit <= capacity. Calls without an index
 * work at the position and advance it; calls with an index leave it alone, and both stop at the
 * limit rather than the capacity. Range checks come before any copying, so a refused call changes
 * neither bytes nor position. Equality and hash look only at the bytes between position and limit.
 */
#include "pal/base/ByteBuffer.h"

#include <algorithm>
#include <cstring>

namespace pal::base {

result ByteBuffer::Construct(int capacity)
{
    if (capacity < 0) return E_INVALID_ARG;
    m_data.assign(static_cast<std::size_t>(capacity), 0);
    m_position = 0;
    m_limit = capacity;
    return E_SUCCESS;
}

result ByteBuffer::Construct(const ByteBuffer& buffer)
{
    if (&buffer != this) *this = buffer;
    return E_SUCCESS;
}

result ByteBuffer::Construct(const byte* data, int index, int length, int capacity)
{
    if (index < 0 || length < 0 || capacity < length || (data == nullptr && length > 0)) return E_INVALID_ARG;
    // Built aside and then moved in, so data may point into this buffer's own storage. With length
    // 3 and capacity 8 the last five bytes are zero and the limit is 3.
    std::vector<byte> bytes(static_cast<std::size_t>(capacity), 0);
    if (length > 0) std::memcpy(bytes.data(), data + index, static_cast<std::size_t>(length));
    m_data = std::move(bytes);
    m_position = 0;
    m_limit = length;
    return E_SUCCESS;
}

result ByteBuffer::SetLimit(int limit)
{
    if (limit < 0 || limit > GetCapacity()) return E_OUT_OF_RANGE;
    m_limit = limit;
    // A limit below the position pulls the position back with it, which keeps the invariant.
    if (m_position > m_limit) m_position = m_limit;
    return E_SUCCESS;
}

result ByteBuffer::SetPosition(int position)
{
    if (position < 0 || position > m_limit) return E_OUT_OF_RANGE;
    m_position = position;
    return E_SUCCESS;
}

void ByteBuffer::Compact()
{
    const int remaining = GetRemaining();
    // The ranges may overlap, so this needs memmove. With capacity 8, position 3 and limit 5, two
    // bytes move to the front, the position becomes 2 and the limit 8, ready for more writing.
    if (remaining > 0 && m_position > 0)
        std::memmove(m_data.data(), m_data.data() + m_position, static_cast<std::size_t>(remaining));
    m_position = remaining;
    m_limit = GetCapacity();
}

result ByteBuffer::ExpandCapacity(int newCapacity)
{
    if (newCapacity < GetCapacity()) return E_INVALID_ARG;
    // Position and limit stay put; the added zero bytes become reachable only after SetLimit.
    m_data.resize(static_cast<std::size_t>(newCapacity), 0);
    return E_SUCCESS;
}

result ByteBuffer::GetByte(byte& value)
{
    if (m_position >= m_limit) return E_UNDERFLOW;
    value = m_data[static_cast<std::size_t>(m_position++)];
    return E_SUCCESS;
}

result ByteBuffer::GetByte(int index, byte& value) const
{
    if (index < 0 || index >= m_limit) return E_OUT_OF_RANGE;
    value = m_data[static_cast<std::size_t>(index)];
    return E_SUCCESS;
}

result ByteBuffer::SetByte(byte value)
{
    if (m_position >= m_limit) return E_OVERFLOW;
    m_data[static_cast<std::size_t>(m_position++)] = value;
    return E_SUCCESS;
}

result ByteBuffer::SetByte(int index, byte value)
{
    if (index < 0 || index >= m_limit) return E_OUT_OF_RANGE;
    m_data[static_cast<std::size_t>(index)] = value;
    return E_SUCCESS;
}

result ByteBuffer::GetArray(byte* array, int index, int length)
{
    // A null array is refused even for length 0. index is an offset into the caller's array, whose
    // size cannot be checked here.
    if (array == nullptr || index < 0 || length < 0) return E_INVALID_ARG;
    if (length > GetRemaining()) return E_UNDERFLOW;
    if (length > 0) std::memcpy(array + index, m_data.data() + m_position, static_cast<std::size_t>(length));
    m_position += length;
    return E_SUCCESS;
}

result ByteBuffer::SetArray(const byte* array, int index, int length)
{
    if (array == nullptr || index < 0 || length < 0) return E_INVALID_ARG;
    if (length > GetRemaining()) return E_OVERFLOW;
    // Unlike GetArray this uses memmove, which allows the source to lie within this buffer.
    if (length > 0) std::memmove(m_data.data() + m_position, array + index, static_cast<std::size_t>(length));
    m_position += length;
    return E_SUCCESS;
}

result ByteBuffer::CopyFrom(ByteBuffer& source)
{
    if (&source == this) return E_INVALID_ARG;
    const int length = source.GetRemaining();
    // All or nothing: the source's whole remainder must fit. On success both positions advance by
    // the same length, leaving the source with nothing remaining.
    if (length > GetRemaining()) return E_OVERFLOW;
    if (length > 0)
        std::memcpy(m_data.data() + m_position, source.m_data.data() + source.m_position, static_cast<std::size_t>(length));
    m_position += length;
    source.m_position += length;
    return E_SUCCESS;
}

bool ByteBuffer::Equals(const Object& other) const
{
    const auto* o = dynamic_cast<const ByteBuffer*>(&other);
    if (o == nullptr) return false;
    if (o == this) return true;
    // Different positions or capacities do not matter: two buffers are equal when their remaining
    // bytes are. The lengths are compared first, so std::equal cannot run past the other range.
    return GetRemaining() == o->GetRemaining() &&
           std::equal(m_data.begin() + m_position, m_data.begin() + m_limit, o->m_data.begin() + o->m_position);
}

int ByteBuffer::GetHashCode() const
{
    unsigned int h = 0;
    // Bytes 1, 2 give (0*31 + 1)*31 + 2 = 33. Unsigned arithmetic lets long contents wrap. Moving
    // the position changes the hash, so a buffer used as a key must not be read from meanwhile.
    for (int i = m_position; i < m_limit; ++i) h = h * 31u + m_data[static_cast<std::size_t>(i)];
    return static_cast<int>(h);
}

}  // namespace pal::base
