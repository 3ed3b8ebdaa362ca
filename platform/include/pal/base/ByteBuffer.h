#pragma once
// A fixed-capacity byte array with a position and a limit (0 <= position <= limit <= capacity).
// Relative operations work at the position and advance it: a put past the limit fails with
// E_OVERFLOW, a get past the limit with E_UNDERFLOW, and neither changes anything then.
// Absolute operations take an index below the limit (E_OUT_OF_RANGE otherwise) and leave the
// position alone. Construct may be called again on a constructed buffer: it starts over with the
// new capacity, zero-filled, position 0 and limit = capacity. Capacity 0 is allowed.
#include <vector>

#include "pal/base/BaseTypes.h"
#include "pal/base/Object.h"
#include "pal/base/Result.h"

namespace pal::base {

class ByteBuffer : public Object {
public:
    ByteBuffer() = default;
    ByteBuffer(const ByteBuffer&) = default;
    ByteBuffer& operator=(const ByteBuffer&) = default;
    ~ByteBuffer() override = default;

    result Construct(int capacity);
    // A copy of another buffer: same content, capacity, limit and position.
    result Construct(const ByteBuffer& buffer);
    // capacity bytes, holding length bytes of data copied from data + index; position 0, limit length.
    result Construct(const byte* data, int index, int length, int capacity);

    int GetCapacity() const { return static_cast<int>(m_data.size()); }
    int GetLimit() const { return m_limit; }
    int GetPosition() const { return m_position; }
    int GetRemaining() const { return m_limit - m_position; }
    bool HasRemaining() const { return m_position < m_limit; }
    result SetLimit(int limit);        // 0..capacity; a position past the new limit moves to it
    result SetPosition(int position);  // 0..limit
    void Clear() { m_position = 0; m_limit = GetCapacity(); }
    void Flip() { m_limit = m_position; m_position = 0; }
    void Rewind() { m_position = 0; }
    // Moves the remaining bytes to the start; the position follows them, the limit becomes the capacity.
    void Compact();
    // Grows the capacity, keeping content, position and limit.
    result ExpandCapacity(int newCapacity);

    // The first byte; null while the capacity is 0. Valid until the next Construct or ExpandCapacity.
    const byte* GetPointer() const { return m_data.empty() ? nullptr : m_data.data(); }
    byte* GetPointer() { return m_data.empty() ? nullptr : m_data.data(); }

    result GetByte(byte& value);
    result GetByte(int index, byte& value) const;
    result SetByte(byte value);
    result SetByte(int index, byte value);
    // Reads length bytes at the position into array[index..]; E_UNDERFLOW when fewer remain.
    result GetArray(byte* array, int index, int length);
    // Writes length bytes of array[index..] at the position; E_OVERFLOW when they do not fit.
    result SetArray(const byte* array, int index, int length);
    // Copies the remaining bytes of source to the position; both positions advance.
    result CopyFrom(ByteBuffer& source);

    // Equal when the remaining bytes are equal.
    bool Equals(const Object& other) const override;
    int GetHashCode() const override;

private:
    std::vector<byte> m_data;
    int m_position = 0;
    int m_limit = 0;
};

}  // namespace pal::base
