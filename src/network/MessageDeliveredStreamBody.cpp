/*
 * Recognises and reads one delivery notice of the stream, with KIND as the shared key of the test
 * and the parse.
 */
#include "network/MessageDeliveredStreamBody.h"

#include "common/DebugLog.h"
#include "network/StreamRecordReader.h"

namespace {
constexpr char KIND[] = "message_delivered";
}

bool MessageDeliveredStreamBody::IsCorrectType(const Osp::Base::ByteBuffer& message)
{
    return StreamRecordReader::IsKind(message, KIND);
}

result MessageDeliveredStreamBody::Construct(const Osp::Base::ByteBuffer& message)
{
    std::unique_ptr<Osp::Web::Json::IJsonValue> root;
    Osp::Web::Json::JsonObject* value = nullptr;
    result r = StreamRecordReader::ParseKindObject(message, KIND, root, value);
    if (r != E_SUCCESS) return r;
    r = StreamRecordReader::ReadInt(*value, "message_seq", m_messageSeq);
    if (r != E_SUCCESS) return r;
    // The token is taken from the raw message, not from the parsed object, to keep its exact
    // digits. An empty one is logged but is no failure here, so the caller has to test for it.
    m_messageToken = StreamRecordReader::FindToken(message);
    if (m_messageToken.IsEmpty()) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"token does NOT match");
    }
    return StreamRecordReader::ReadTime(*value, "time_delivered", false, m_timeDelivered);
}
