/*
 * Reads the reply to a poll for missed traffic into two vectors, one of delivery notices and one
 * of messages. Construct parses the bytes, looks up each array and hands its elements to
 * ReadDelivered or ReadMessage, which fill a new record through StreamRecordReader. A record is
 * appended only after it was read to its end. The parsed tree stays in a local of Construct, so
 * the records must hold their own values and no pointer into it.
 */
#include "network/GetRecentReplyBody.h"

#include "common/DebugLog.h"
#include "network/StreamRecordReader.h"

using Osp::Web::Json::JsonArray;
using Osp::Web::Json::JsonObject;
using SR = StreamRecordReader;

namespace {

// The array under the key; a missing key is an empty array.
result FindArray(const JsonObject& reply, const char* key, JsonArray*& out)
{
    // Both callers start with a null pointer and test it in their loop condition, so a missing key
    // leads to zero passes, while a key of the wrong type still fails.
    const Osp::Base::String name(key);
    const result r = reply.GetValue(&name, out);
    return r == E_OBJ_NOT_FOUND ? E_SUCCESS : r;
}

// The element's own token; a token that is missing or not a plain number is empty.
Osp::Base::String ElementToken(const JsonObject& element)
{
    Osp::Base::String token;
    // A failed read is not passed on, so a bad token alone never fails the record. Construct then
    // skips a notice with an empty token but keeps a message with one.
    if (SR::ReadTokenNumber(element, "message_token", token) != E_SUCCESS) token.Clear();
    return token;
}

result ReadDelivered(const JsonObject& element, GetRecentReplyBody::Delivered& out)
{
    result r = SR::ReadInt(element, "message_seq", out.messageSeq);
    if (r != E_SUCCESS) return r;
    out.messageToken = ElementToken(element);
    return SR::ReadTime(element, "time_delivered", false, out.timeDelivered);
}

result ReadMessage(const JsonObject& element, GetRecentReplyBody::Message& out)
{
    result r;
    if ((r = SR::ReadString(element, "bucket_name", out.bucketName)) != E_SUCCESS) return r;
    if ((r = SR::ReadString(element, "download_id", out.downloadId)) != E_SUCCESS) return r;
    if ((r = SR::ReadInt(element, "flags", out.flags)) != E_SUCCESS) return r;
    JsonObject* location = nullptr;
    r = SR::ReadObject(element, "location", location);
    // The location may be absent, which leaves both coordinates at 0.0. Once the object is there,
    // "lat" and "lon" are both required.
    if (r == E_SUCCESS) {
        if ((r = SR::ReadDouble(*location, "lat", out.latitude)) != E_SUCCESS) return r;
        if ((r = SR::ReadDouble(*location, "lon", out.longitude)) != E_SUCCESS) return r;
    } else if (r != E_OBJ_NOT_FOUND) {
        return r;
    }
    if ((r = SR::ReadInt(element, "message_seq", out.messageSeq)) != E_SUCCESS) return r;
    out.messageToken = ElementToken(element);
    if ((r = SR::ReadInt(element, "message_type", out.messageType)) != E_SUCCESS) return r;
    if ((r = SR::ReadString(element, "phone_number", out.phoneNumber)) != E_SUCCESS) return r;
    if ((r = SR::ReadString(element, "text", out.text)) != E_SUCCESS) return r;
    if ((r = SR::ReadString(element, "thumbnail", out.thumbnail)) != E_SUCCESS) return r;
    // With false the time stays in UTC; MessageReceivedStreamBody passes true for the same key and
    // gets local time.
    return SR::ReadTime(element, "time_sent", false, out.timeSent);
}

}  // namespace

result GetRecentReplyBody::Construct(const Osp::Base::ByteBuffer& reply)
{
    std::unique_ptr<Osp::Web::Json::IJsonValue> root;
    JsonObject* top = nullptr;
    result r = SR::ParseObject(reply, root, top);
    if (r != E_SUCCESS) return r;

    JsonArray* delivered = nullptr;
    if ((r = FindArray(*top, "delivered", delivered)) != E_SUCCESS) return r;
    for (int i = 0; delivered != nullptr && i < delivered->GetCount(); ++i) {
        JsonObject* element = nullptr;
        if ((r = delivered->GetAt(i, element)) != E_SUCCESS) return r;
        Delivered record;
        if ((r = ReadDelivered(*element, record)) != E_SUCCESS) return r;
        // A notice without its token could only be matched to the wrong message.
        if (record.messageToken.IsEmpty()) {
            DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"delivered record without token skipped");
            continue;
        }
        // Neither vector is cleared first, so a second Construct on the same object would add to
        // the earlier records.
        m_delivered.push_back(record);
    }

    JsonArray* messages = nullptr;
    if ((r = FindArray(*top, "messages", messages)) != E_SUCCESS) return r;
    for (int i = 0; messages != nullptr && i < messages->GetCount(); ++i) {
        JsonObject* element = nullptr;
        if ((r = messages->GetAt(i, element)) != E_SUCCESS) return r;
        // Declared inside the loop so that a message without a location starts from 0.0 and does
        // not inherit the coordinates of the one before it.
        Message record;
        if ((r = ReadMessage(*element, record)) != E_SUCCESS) return r;
        m_messages.push_back(record);
    }
    return E_SUCCESS;
}
