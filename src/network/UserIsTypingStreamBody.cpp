/*
 * Recognises a typing record and fills its two fields, leaving the kind check, the JSON parsing
 * and the type checks to StreamRecordReader.
 */
#include "network/UserIsTypingStreamBody.h"

#include "network/StreamRecordReader.h"

namespace {
constexpr char KIND[] = "user_is_typing";
}

bool UserIsTypingStreamBody::IsCorrectType(const Osp::Base::ByteBuffer& message)
{
    return StreamRecordReader::IsKind(message, KIND);
}

result UserIsTypingStreamBody::Construct(const Osp::Base::ByteBuffer& message)
{
    std::unique_ptr<Osp::Web::Json::IJsonValue> root;
    Osp::Web::Json::JsonObject* value = nullptr;
    result r = StreamRecordReader::ParseKindObject(message, KIND, root, value);
    if (r != E_SUCCESS) return r;
    // A failure here returns before the number is read, so m_fromNumber keeps its earlier value.
    if ((r = StreamRecordReader::ReadBool(*value, "active", m_active)) != E_SUCCESS) return r;
    return StreamRecordReader::ReadString(*value, "from_number", m_fromNumber);
}
