/*
 * Parses a reply once and keeps the parsed tree in m_root, so that the const readers can look keys
 * up through m_object; they return E_INVALID_STATE until a Parse has succeeded.
 */
#include "activation/RegistrationReply.h"

#include <limits>

#include "network/StreamRecordReader.h"

using Osp::Base::ByteBuffer;
using Osp::Base::String;

result RegistrationReply::Parse(const ByteBuffer& bytes)
{
    m_object = nullptr;
    result r = StreamRecordReader::ParseObject(bytes, m_root, m_object);
    if (IsFailed(r)) {
        m_object = nullptr;
        return r;
    }
    return m_object != nullptr ? E_SUCCESS : E_FAILURE;
}

result RegistrationReply::ReadShort(const char* key, short& out) const
{
    if (m_object == nullptr) return E_INVALID_STATE;
    int value = 0;
    result r = StreamRecordReader::ReadInt(*m_object, key, value);
    if (IsFailed(r)) return r;
    // Checked before the cast, so 40000 gives E_OUT_OF_RANGE instead of wrapping to -25536, and
    // out keeps its old value.
    if (value < std::numeric_limits<short>::min() || value > std::numeric_limits<short>::max()) {
        return E_OUT_OF_RANGE;
    }
    out = static_cast<short>(value);
    return E_SUCCESS;
}

result RegistrationReply::ReadString(const char* key, String& out) const
{
    if (m_object == nullptr) return E_INVALID_STATE;
    return StreamRecordReader::ReadString(*m_object, key, out);
}
