// Every stream record and the poll reply over arbitrary bytes. Besides not crashing: what a record
// reads must come from the bytes up to the buffer's limit only, and a token is digits only.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>

#include "FuzzDevice.h"
#include "FuzzInput.h"
#include "network/GetRecentReplyBody.h"
#include "network/MessageDeliveredStreamBody.h"
#include "network/MessageReceivedStreamBody.h"
#include "network/RegisteredNumbersStreamBody.h"
#include "network/StreamRecordReader.h"
#include "network/SystemMessageReceived.h"
#include "network/UnregisteredNumbersStreamBody.h"
#include "network/UserIsTypingStreamBody.h"

using Osp::Base::ByteBuffer;
using Osp::Base::DateTime;
using Osp::Base::String;

namespace {

// Bytes past the limit in the second reading of each input.
constexpr int SLACK = 48;

// An empty token passes, so a record without one is accepted. The range covers ASCII digits only;
// wide or other Unicode digits fail.
void CheckToken(const String& token)
{
    for (int i = 0; i < token.GetLength(); ++i) {
        FuzzInput::Check(token[i] >= u'0' && token[i] <= u'9', "token holds digits only");
    }
}

// What a reading produced, as one text to compare.
class Summary {
public:
    // Starts with the result of Construct, so two readings that end in different results differ
    // even if all their fields match.
    explicit Summary(result r) { Add(std::to_string(r)); }
    // The separator closes each field; without it the fields "1", "23" and "12", "3" would both
    // read "123", and a shifted boundary would go unseen.
    Summary& Add(const std::string& text) { m_text += text + '\x1f'; return *this; }
    Summary& Add(const String& text) { return Add(text.ToStdString()); }
    // Takes bool, integers and floating-point values alike; the constraint keeps class types such
    // as String on their own overloads.
    template <typename T>
        requires std::is_arithmetic_v<T>
    Summary& Add(T value)
    {
        if constexpr (std::is_floating_point_v<T>) {
            char text[64];
            // Hexadecimal notation keeps every bit of a finite value, while %f would print 1e-9 as
            // 0.000000.
            std::snprintf(text, sizeof(text), "%a", static_cast<double>(value));
            return Add(std::string(text));
        } else {
            return Add(std::to_string(static_cast<long long>(value)));
        }
    }
    Summary& Add(const DateTime& time) { return Add(time.GetTime().GetTicks()); }
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};

// Each Read overload fills a record and flattens what its getters return into one text. The
// getters are called whatever Construct returned, so a refused message is compared too, with
// whatever the record holds by then.
std::string Read(const ByteBuffer& message, MessageReceivedStreamBody& body)
{
    // The answer of the type test is compared but does not gate Construct, so a message of the
    // wrong kind still goes through the record's reader.
    const bool kind = MessageReceivedStreamBody::IsCorrectType(message);
    Summary s(body.Construct(message));
    CheckToken(body.GetMessageToken());
    s.Add(kind).Add(body.GetBucketName()).Add(body.GetDownloadId()).Add(body.GetThumbnail()).Add(body.GetFlags());
    s.Add(body.GetLatitude()).Add(body.GetLongitude()).Add(body.HasLocation()).Add(body.GetMessageSequence());
    s.Add(body.GetMessageToken()).Add(body.GetMessageType()).Add(body.GetPhoneNumber()).Add(body.GetText());
    return s.Add(body.GetTimeSent()).Text();
}

std::string Read(const ByteBuffer& message, MessageDeliveredStreamBody& body)
{
    const bool kind = MessageDeliveredStreamBody::IsCorrectType(message);
    Summary s(body.Construct(message));
    CheckToken(body.GetMessageToken());
    s.Add(kind).Add(body.GetMessageSequence()).Add(body.GetMessageToken());
    return s.Add(body.GetTimeDelivered()).Text();
}

std::string Read(const ByteBuffer& message, RegisteredNumbersStreamBody& body)
{
    const bool kind = RegisteredNumbersStreamBody::IsCorrectType(message);
    Summary s(body.Construct(message));
    s.Add(kind);
    // Order counts: the same pairs in another sequence give another text.
    for (const auto& pair : body.GetNumbers()) s.Add(pair.originalNumber).Add(pair.canonizedNumber);
    return s.Text();
}

std::string Read(const ByteBuffer& message, UnregisteredNumbersStreamBody& body)
{
    const bool kind = UnregisteredNumbersStreamBody::IsCorrectType(message);
    Summary s(body.Construct(message));
    s.Add(kind);
    for (const String& number : body.GetNumbers()) s.Add(number);
    return s.Text();
}

std::string Read(const ByteBuffer& message, UserIsTypingStreamBody& body)
{
    const bool kind = UserIsTypingStreamBody::IsCorrectType(message);
    Summary s(body.Construct(message));
    return s.Add(kind).Add(body.IsActive()).Add(body.GetFromNumber()).Text();
}

std::string Read(const ByteBuffer& message, SystemMessageReceived& body)
{
    const bool kind = SystemMessageReceived::IsCorrectType(message);
    Summary s(body.Construct(message));
    CheckToken(body.GetMessageToken());
    s.Add(kind).Add(body.GetMessageSequence()).Add(body.GetFrom()).Add(body.GetMessageToken()).Add(body.GetText());
    return s.Add(body.GetTimeSent()).Text();
}

// There is no type test to add here, unlike for the stream records. Both lists are flattened in
// their own order, delivered entries first.
std::string Read(const ByteBuffer& message, GetRecentReplyBody& body)
{
    Summary s(body.Construct(message));
    for (const auto& d : body.GetDelivered()) {
        CheckToken(d.messageToken);
        s.Add(d.messageSeq).Add(d.messageToken).Add(d.timeDelivered);
    }
    for (const auto& m : body.GetMessages()) {
        CheckToken(m.messageToken);
        s.Add(m.flags).Add(m.messageSeq).Add(m.messageType).Add(m.latitude).Add(m.longitude).Add(m.bucketName);
        s.Add(m.downloadId).Add(m.messageToken).Add(m.phoneNumber).Add(m.text).Add(m.thumbnail).Add(m.timeSent);
    }
    return s.Text();
}

// Two fresh records are used, so nothing from the first reading can carry over into the second.
// The record's type picks the Read overload.
template <typename Record>
void ReadBoth(const ByteBuffer& exact, const ByteBuffer& padded)
{
    Record first;
    Record second;
    FuzzInput::Check(Read(exact, first) == Read(padded, second), "bytes past the limit are never read");
}

}  // namespace

// libFuzzer calls this once before the first input, so the device exists before a record is read.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzDevice::Ensure();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ByteBuffer exact = FuzzInput::ToBuffer(data, size);
    // The tail text in ToBuffer is 40 characters long, so 48 bytes of slack hold it whole, with
    // its "message_token" and nine digits. A search that ran past the limit could return those
    // digits as a token.
    const ByteBuffer padded = FuzzInput::ToBuffer(data, size, SLACK);

    const String token = StreamRecordReader::FindToken(exact);
    CheckToken(token);
    FuzzInput::Check(token.Equals(StreamRecordReader::FindToken(padded), true), "token search stops at the limit");

    ReadBoth<MessageReceivedStreamBody>(exact, padded);
    ReadBoth<MessageDeliveredStreamBody>(exact, padded);
    ReadBoth<RegisteredNumbersStreamBody>(exact, padded);
    ReadBoth<UnregisteredNumbersStreamBody>(exact, padded);
    ReadBoth<UserIsTypingStreamBody>(exact, padded);
    ReadBoth<SystemMessageReceived>(exact, padded);
    ReadBoth<GetRecentReplyBody>(exact, padded);
    return 0;
}
