// libFuzzer target: arbitrary bytes through the stream framing, split into reads at points taken
// from the input, and every piece through every record parser and the poll reply parser. The
// sanitizers catch any read outside the data; the framing's own limits are checked here.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "network/GetRecentReplyBody.h"
#include "network/MessageDeliveredStreamBody.h"
#include "network/MessageReceivedStreamBody.h"
#include "network/RegisteredNumbersStreamBody.h"
#include "network/StreamFramer.h"
#include "network/SystemMessageReceived.h"
#include "network/UnregisteredNumbersStreamBody.h"
#include "network/UserIsTypingStreamBody.h"
#include "pal/base/ByteBuffer.h"
#include "pal/test/TestDevice.h"

namespace {

void ParseEverything(const std::string& bytes)
{
    pal::base::ByteBuffer buffer;
    buffer.Construct(static_cast<int>(bytes.size()));
    if (!bytes.empty()) {
        buffer.SetArray(reinterpret_cast<const pal::base::byte*>(bytes.data()), 0, static_cast<int>(bytes.size()));
    }
    buffer.Flip();
    (void)MessageDeliveredStreamBody::IsCorrectType(buffer);
    (void)MessageDeliveredStreamBody().Construct(buffer);
    (void)MessageReceivedStreamBody::IsCorrectType(buffer);
    (void)MessageReceivedStreamBody().Construct(buffer);
    (void)UserIsTypingStreamBody().Construct(buffer);
    (void)RegisteredNumbersStreamBody().Construct(buffer);
    (void)UnregisteredNumbersStreamBody().Construct(buffer);
    (void)SystemMessageReceived().Construct(buffer);
    (void)GetRecentReplyBody().Construct(buffer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static pal::test::TestDevice device;  // the parsers log, and the log lives on a device
    if (size == 0) return 0;
    // The first byte chooses the read size, as a socket would hand the stream over in pieces.
    const std::size_t step = 1 + data[0] % 64;
    StreamFramer framer;
    std::vector<StreamFramer::Piece> pieces;
    for (std::size_t at = 1; at < size; at += step) {
        const std::size_t length = std::min(step, size - at);
        framer.Feed(data + at, static_cast<int>(length), pieces);
    }
    for (const StreamFramer::Piece& piece : pieces) {
        if (piece.data.size() > static_cast<std::size_t>(StreamFramer::MAX_PIECE_SIZE)) __builtin_trap();
        ParseEverything(piece.Body());
    }
    // The raw bytes as a message of their own, too.
    ParseEverything(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
