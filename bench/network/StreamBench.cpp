// Stream messages framed, parsed and dispatched per second, beside a raw JSON parse of the same
// message bytes, in one run (compare the items per second of the two).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "network/IContactsStreamConsumer.h"
#include "network/IConversationStreamConsumer.h"
#include "network/StreamFramer.h"
#include "network/TolvoApi.h"
#include "pal/base/ByteBuffer.h"
#include "pal/test/TestDevice.h"
#include "pal/web/json/JsonParser.h"

namespace {

// Five messages of different kinds and sizes, built once. The third carries a 4,096-character
// thumbnail, so the mix includes one message far larger than the rest. Each must raise the
// consumer's count by exactly one, or the check in BM_FrameParseDispatch fails.
const std::vector<std::string>& Messages()
{
    static const std::vector<std::string> messages = {
        R"({"message_delivered":{"message_seq":12,"message_token":1000000000000000001,"time_delivered":1320313501}})",
        R"({"message_received":{"bucket_name":"","download_id":"","thumbnail":"","flags":0,"message_seq":5,"message_token":1000000000000000002,"message_type":0,"phone_number":"34600111222","text":"See you at eight, by the fountain","time_sent":1320313501}})",
        R"({"message_received":{"bucket_name":"tolvo-pictures","download_id":"1234567","thumbnail":")" +
            std::string(4096, 'A') +
            R"(","flags":0,"location":{"lat":40.4168,"lon":-3.7038},"message_seq":6,"message_token":1000000000000000003,"message_type":1,"phone_number":"34600111222","text":"","time_sent":1320313501}})",
        R"({"user_is_typing":{"active":true,"from_number":"34600111222"}})",
        R"({"registered_numbers":[{"original_number":"600 111 222","canonized_number":"34600111222"}]})",
    };
    return messages;
}

// Frames each message as an HTTP chunk: its length in hexadecimal, a line break, the bytes, a line
// break. The typing message is 62 bytes long, so it starts with 3e. No closing zero-length chunk
// is written, so the same bytes can be fed again and again as one endless stream.
std::string Chunked()
{
    std::string stream;
    for (const std::string& m : Messages()) {
        // Room enough for these messages: the longest needs four hexadecimal digits plus the line
        // break and the terminator.
        char size[16];
        std::snprintf(size, sizeof size, "%zx\r\n", m.size());
        stream += size + m + "\r\n";
    }
    return stream;
}

// Takes both consumer roles and does nothing but count, so the measured time is that of framing,
// parsing and dispatch. The request to fetch messages is not a message itself and is left
// uncounted.
class CountingConsumer : public IConversationStreamConsumer, public IContactsStreamConsumer {
public:
    long long count = 0;
    void MessageDelivered(MessageDeliveredStreamBody&) override { ++count; }
    void MessageReceived(MessageReceivedStreamBody&) override { ++count; }
    void UserIsTyping(UserIsTypingStreamBody&) override { ++count; }
    void TreatSystemMessageReceived(SystemMessageReceived&) override { ++count; }
    void RequestMessagesAndNotifications() override {}
    void RegisterNumber(const RegisteredNumbersStreamBody&) override { ++count; }
    void UnregisterNumber(const UnregisteredNumbersStreamBody&) override { ++count; }
};

// Created on first use and kept until the program ends, so both benchmarks share one device.
pal::test::TestDevice& Device()
{
    static pal::test::TestDevice device;
    return device;
}

pal::base::ByteBuffer* BufferN(const std::string& bytes)
{
    auto* buffer = new pal::base::ByteBuffer();
    buffer->Construct(static_cast<int>(bytes.size()));
    buffer->SetArray(reinterpret_cast<const pal::base::byte*>(bytes.data()), 0, static_cast<int>(bytes.size()));
    // Flipping turns the buffer from writing to reading: its limit becomes the bytes just written
    // and its position returns to the start.
    buffer->Flip();
    return buffer;
}

void BM_FrameParseDispatch(benchmark::State& state)
{
    (void)Device();
    const std::string stream = Chunked();
    CountingConsumer consumer;
    TolvoApi* api = TolvoApi::GetInstance();
    api->SetConversationConsumer(&consumer);
    api->SetContactsConsumer(&consumer);
    // The framer lives across iterations, as it would on one long connection.
    StreamFramer framer;
    std::vector<StreamFramer::Piece> pieces;
    for (auto _ : state) {
        // Without this the pieces of earlier iterations would be dispatched again.
        pieces.clear();
        framer.Feed(reinterpret_cast<const unsigned char*>(stream.data()), static_cast<int>(stream.size()), pieces);
        for (const StreamFramer::Piece& piece : pieces) api->OnStreamReceivedN(BufferN(piece.Body()));
    }
    // Five messages per pass, so 1,000 iterations must give a count of 5,000. This shows that the
    // speed was not gained by dropping something.
    if (consumer.count != static_cast<long long>(state.iterations() * Messages().size())) {
        state.SkipWithError("messages were lost");
    }
    // The consumer is a local variable, so the API must let go of it before this function returns.
    api->SetConversationConsumer(nullptr);
    api->SetContactsConsumer(nullptr);
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(Messages().size()));
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(stream.size()));
}
BENCHMARK(BM_FrameParseDispatch);

void BM_RawJsonParse(benchmark::State& state)
{
    (void)Device();
    std::vector<std::unique_ptr<pal::base::ByteBuffer>> buffers;
    // The buffers are made before the loop, so only parsing, and freeing the parsed value, is
    // timed here. The other benchmark makes a buffer per message inside its loop.
    for (const std::string& m : Messages()) buffers.emplace_back(BufferN(m));
    for (auto _ : state) {
        for (const auto& b : buffers) {
            std::unique_ptr<pal::web::json::IJsonValue> value(pal::web::json::JsonParser::ParseN(*b));
            benchmark::DoNotOptimize(value.get());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(Messages().size()));
    // Uses the framed size although no framing is read here, so both benchmarks report bytes on
    // the same basis.
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(Chunked().size()));
}
BENCHMARK(BM_RawJsonParse);

}  // namespace

BENCHMARK_MAIN();
