// The stream's bytes arrive in reads of any size: the pieces must not depend on where the reads
// split them, and no piece may exceed the framer's bound.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzInput.h"
#include "network/StreamFramer.h"

namespace {

struct Outcome {
    std::vector<StreamFramer::Piece> pieces;
    int discarded = 0;
};

// Feeds the stream in reads whose sizes come from a generator seeded by the input itself.
Outcome FeedInReads(StreamFramer& framer, const uint8_t* data, size_t size, uint32_t seed, size_t maxRead)
{
    Outcome outcome;
    size_t at = 0;
    while (at < size) {
        seed = seed * 1664525u + 1013904223u;
        size_t read = 1 + (seed >> 8) % maxRead;
        if (read > size - at) read = size - at;
        framer.Feed(data + at, static_cast<int>(read), outcome.pieces);
        at += read;
    }
    outcome.discarded = framer.GetDiscardedCount();
    return outcome;
}

bool SamePieces(const Outcome& a, const Outcome& b)
{
    if (a.pieces.size() != b.pieces.size() || a.discarded != b.discarded) return false;
    for (size_t i = 0; i < a.pieces.size(); ++i) {
        if (a.pieces[i].status != b.pieces[i].status || a.pieces[i].data != b.pieces[i].data) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint32_t seed = static_cast<uint32_t>(size);
    for (size_t i = 0; i < size && i < 8; ++i) seed = seed * 31u + data[i];

    StreamFramer framer;
    const Outcome whole = FeedInReads(framer, data, size, seed, size == 0 ? 1 : size);
    for (const StreamFramer::Piece& piece : whole.pieces) {
        FuzzInput::Check(static_cast<int>(piece.data.size()) <= StreamFramer::MAX_PIECE_SIZE, "piece within the bound");
        const std::string body = piece.Body();
        FuzzInput::Check(body.empty() || body[0] == '{', "body starts at a brace");
    }

    StreamFramer split;
    FuzzInput::Check(SamePieces(whole, FeedInReads(split, data, size, seed, 17)), "short reads give the same pieces");
    StreamFramer bytewise;
    FuzzInput::Check(SamePieces(whole, FeedInReads(bytewise, data, size, seed, 1)), "single bytes give the same pieces");

    // A new connection starts from nothing, whatever the old one left half read.
    framer.Reset();
    FuzzInput::Check(SamePieces(whole, FeedInReads(framer, data, size, seed, 4096)), "reset starts over");
    return 0;
}
