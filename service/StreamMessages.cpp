/*
 * Builds the JSON for stream events and for the recent-messages reply by joining text in a fixed
 * key order. Two helpers write the members of a message or a notice without the outer braces, so
 * that a single event and a list entry share one layout. Strings, coordinates and booleans go
 * through JsonText, while whole numbers are written directly.
 */
#include "StreamMessages.h"

#include "JsonText.h"

namespace {

QByteArray Location(double lat, double lon)
{
    return "{\"lat\":" + JsonText::Number(lat) + ",\"lon\":" + JsonText::Number(lon) + "}";
}

// The members of one message, in the order the client reads them.
QByteArray MessageMembers(const StoredMessage& message, bool locationAlways)
{
    // The caller adds the braces. The keys bucket_name, download_id and thumbnail are written even
    // for a plain text message, with whatever the record holds, and flags is the constant 0.
    QByteArray out = "\"bucket_name\":" + JsonText::Quote(message.bucket)
                     + ",\"download_id\":" + JsonText::Quote(message.downloadId)
                     + ",\"thumbnail\":" + JsonText::Quote(message.thumbnail) + ",\"flags\":0";
    if (message.hasLocation) {
        out += ",\"location\":" + Location(message.lat, message.lon);
    } else if (locationAlways) {
        // With locationAlways set, a message without a position gets zero coordinates; otherwise
        // the location key is left out altogether.
        out += ",\"location\":" + Location(0, 0);
    }
    // The phone_number key carries the sender, not the recipient the message is delivered to. Keep
    // time_sent or another key after message_token, because the client's poll reader needs the
    // comma that follows the token.
    out += ",\"message_seq\":" + QByteArray::number(message.seq)
           + ",\"message_token\":" + QByteArray::number(message.token)
           + ",\"message_type\":" + QByteArray::number(message.messageType)
           + ",\"phone_number\":" + JsonText::Quote(message.sender) + ",\"text\":" + JsonText::Quote(message.text)
           + ",\"time_sent\":" + QByteArray::number(message.timeSent);
    return out;
}

// A notice with seq 3, token 42 and time 100 becomes
// "message_seq":3,"message_token":42,"time_delivered":100, so the token is again followed by a
// comma.
QByteArray NoticeMembers(const StoredNotice& notice)
{
    return "\"message_seq\":" + QByteArray::number(notice.seq) + ",\"message_token\":"
           + QByteArray::number(notice.token) + ",\"time_delivered\":" + QByteArray::number(notice.timeDelivered);
}

} // namespace

QByteArray StreamMessages::MessageReceived(const StoredMessage& message)
{
    return "{\"message_received\":{" + MessageMembers(message, false) + "}}";
}

QByteArray StreamMessages::MessageDelivered(const StoredNotice& notice)
{
    return "{\"message_delivered\":{" + NoticeMembers(notice) + "}}";
}

QByteArray StreamMessages::UserIsTyping(bool active, const QString& fromNumber)
{
    return "{\"user_is_typing\":{\"active\":" + JsonText::Bool(active)
           + ",\"from_number\":" + JsonText::Quote(fromNumber) + "}}";
}

QByteArray StreamMessages::RegisteredNumbers(const QList<QPair<QString, QString>>& numbers)
{
    QByteArray out = "{\"registered_numbers\":[";
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        // The comma goes before every entry but the first, so no trailing comma can appear. One
        // operand has to be a QByteArray, since C++ cannot add two plain character pointers.
        out += (i > 0 ? "," : "") + QByteArray("{\"original_number\":") + JsonText::Quote(numbers[i].first)
               + ",\"canonized_number\":" + JsonText::Quote(numbers[i].second) + "}";
    }
    return out + "]}";
}

QByteArray StreamMessages::UnregisteredNumbers(const QStringList& numbers)
{
    QByteArray out = "{\"unregistered_numbers\":[";
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        out += (i > 0 ? "," : "") + JsonText::Quote(numbers[i]);
    }
    return out + "]}";
}

QByteArray StreamMessages::SystemMessage(const QString& from, qint64 token, const QString& text, qint64 timeSent,
                                         int seq)
{
    return "{\"system_message_received\":{\"from\":" + JsonText::Quote(from)
           + ",\"message_token\":" + QByteArray::number(token) + ",\"text\":" + JsonText::Quote(text)
           + ",\"time_sent\":" + QByteArray::number(timeSent) + ",\"message_seq\":" + QByteArray::number(seq)
           + "}}";
}

QByteArray StreamMessages::RecentReply(const QList<StoredNotice>& delivered, const QList<StoredMessage>& messages)
{
    // Both keys are present even when the lists are empty, which gives
    // {"delivered":[],"messages":[]}. Entries keep the order of the lists passed in.
    QByteArray out = "{\"delivered\":[";
    for (qsizetype i = 0; i < delivered.size(); ++i) {
        out += (i > 0 ? ",{" : "{") + NoticeMembers(delivered[i]) + "}";
    }
    out += "],\"messages\":[";
    for (qsizetype i = 0; i < messages.size(); ++i) {
        out += (i > 0 ? ",{" : "{") + MessageMembers(messages[i], true) + "}";
    }
    return out + "]}";
}
