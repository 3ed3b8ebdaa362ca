/*
 * Recognizes and reads one kind of stream message through StreamRecordReader; Construct stops at
 * the first failing key, so fields read before it keep their new values.
 */
#include "network/SystemMessageReceived.h"

#include "network/StreamRecordReader.h"

namespace {
constexpr char KIND[] = "system_message_received";
}

bool SystemMessageReceived::IsCorrectType(const Osp::Base::ByteBuffer& message)
{
    return StreamRecordReader::IsKind(message, KIND);
}

result SystemMessageReceived::Construct(const Osp::Base::ByteBuffer& message)
{
    // Must outlive value, which points into its tree.
    std::unique_ptr<Osp::Web::Json::IJsonValue> root;
    Osp::Web::Json::JsonObject* value = nullptr;
    result r = StreamRecordReader::ParseKindObject(message, KIND, root, value);
    if (r != E_SUCCESS) return r;
    if ((r = StreamRecordReader::ReadString(*value, "from", m_from)) != E_SUCCESS) return r;
    // A missing token is no error here: it leaves an empty string and reading goes on.
    m_messageToken = StreamRecordReader::FindToken(message);
    if ((r = StreamRecordReader::ReadString(*value, "text", m_text)) != E_SUCCESS) return r;
    if ((r = StreamRecordReader::ReadTime(*value, "time_sent", true, m_timeSent)) != E_SUCCESS) return r;
    return StreamRecordReader::ReadInt(*value, "message_seq", m_messageSeq);
}
