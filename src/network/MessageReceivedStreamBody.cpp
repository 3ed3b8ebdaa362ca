/*
 * Recognises a message of the stream and reads its keys straight into the members. A failure part
 * way therefore leaves earlier fields filled and later ones at their defaults, and only the result
 * code tells a complete object from a partial one.
 */
#include "network/MessageReceivedStreamBody.h"

#include "network/StreamRecordReader.h"

namespace {
constexpr char KIND[] = "message_received";
}

bool MessageReceivedStreamBody::IsCorrectType(const Osp::Base::ByteBuffer& message)
{
    return StreamRecordReader::IsKind(message, KIND);
}

result MessageReceivedStreamBody::Construct(const Osp::Base::ByteBuffer& message)
{
    using SR = StreamRecordReader;
    std::unique_ptr<Osp::Web::Json::IJsonValue> root;
    Osp::Web::Json::JsonObject* value = nullptr;
    result r = SR::ParseKindObject(message, KIND, root, value);
    if (r != E_SUCCESS) return r;
    if ((r = SR::ReadString(*value, "bucket_name", m_bucketName)) != E_SUCCESS) return r;
    if ((r = SR::ReadString(*value, "download_id", m_downloadId)) != E_SUCCESS) return r;
    if ((r = SR::ReadString(*value, "thumbnail", m_thumbnail)) != E_SUCCESS) return r;
    if ((r = SR::ReadInt(*value, "flags", m_flags)) != E_SUCCESS) return r;

    Osp::Web::Json::JsonObject* location = nullptr;
    r = SR::ReadObject(*value, "location", location);
    if (r == E_SUCCESS) {
        if ((r = SR::ReadDouble(*location, "lat", m_latitude)) != E_SUCCESS) return r;
        if ((r = SR::ReadDouble(*location, "lon", m_longitude)) != E_SUCCESS) return r;
        // Exactly (0, 0) counts as no position, but one zero alone does not: latitude 0.0 with
        // longitude 12.5 is a location.
        m_hasLocation = !(m_latitude == 0.0 && m_longitude == 0.0);
    } else if (r != E_OBJ_NOT_FOUND) {
        return r;
    }

    if ((r = SR::ReadInt(*value, "message_seq", m_messageSeq)) != E_SUCCESS) return r;
    // The result is not tested, so a message without a token still parses and carries an empty
    // one.
    m_messageToken = SR::FindToken(message);
    if ((r = SR::ReadInt(*value, "message_type", m_messageType)) != E_SUCCESS) return r;
    if ((r = SR::ReadString(*value, "phone_number", m_phoneNumber)) != E_SUCCESS) return r;
    if ((r = SR::ReadString(*value, "text", m_text)) != E_SUCCESS) return r;
    // The true asks for the device's local time instead of UTC.
    return SR::ReadTime(*value, "time_sent", true, m_timeSent);
}
