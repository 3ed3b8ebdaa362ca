// The stream framing: every byte stream gives the same pieces however it is split into reads.
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "network/StreamFramer.h"

namespace {

using Pieces = std::vector<std::pair<int, std::string>>;  // status, body

// Writes the length in hex, so 26 bytes are preceded by "1a". Empty data gives "0\r\n\r\n", which
// is the end of a chunked body and not an ordinary chunk.
std::string Chunk(const std::string& data)
{
    char size[16];
    std::snprintf(size, sizeof size, "%zx", data.size());
    return std::string(size) + "\r\n" + data + "\r\n";
}

std::string Header(int status, const char* reason)
{
    return "HTTP/1.1 " + std::to_string(status) + " " + reason +
           "\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
}

// Cuts are ascending offsets into the stream: {3, 5} on 8 bytes makes reads of 3, 2 and 3 bytes.
// One framer takes all reads, so a line or message left incomplete by one read has to be continued
// by the next. The rest after the last cut is fed separately, and with no cuts that is the whole
// stream.
Pieces Feed(const std::string& stream, const std::vector<std::size_t>& cuts)
{
    StreamFramer framer;
    std::vector<StreamFramer::Piece> out;
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        framer.Feed(reinterpret_cast<const unsigned char*>(stream.data()) + from, static_cast<int>(cut - from), out);
        from = cut;
    }
    framer.Feed(reinterpret_cast<const unsigned char*>(stream.data()) + from, static_cast<int>(stream.size() - from), out);
    Pieces pieces;
    for (const auto& p : out) pieces.emplace_back(p.status, p.Body());
    return pieces;
}

struct FramingCase {
    const char* name;
    std::string stream;
    Pieces expected;
};

// In the expected pieces, the first body after a response header carries its status and later ones
// carry 0. A ping comes out as a piece with an empty body.
std::vector<FramingCase> Cases()
{
    const std::string challenge = R"({"challenge":"00ff10"})";
    const std::string delivered = R"({"message_delivered":{"message_seq":1,"message_token":5,"time_delivered":0}})";
    // In a raw string \r\n stays as backslashes and letters, the way JSON escapes line breaks, so
    // the message holds no real line end.
    const std::string tricky = R"({"message_received":{"text":"HTTP/1.1 200 OK\r\n0\r\n","thumbnail":""}})";
    // A thumbnail of pure hex digits split in three: the middle chunk looks like a chunk size.
    const std::string head = R"({"message_received":{"bucket_name":"b","download_id":"1","thumbnail":")";
    const std::string hex1(3000, '1');
    // The 16 characters of hex2 form a chunk of their own, with "10" as its real size line. Only
    // after tail closes the JSON may the three chunks come out as one piece.
    const std::string hex2 = "12121212ABCDEF12";
    const std::string tail = R"(FF","flags":0,"message_seq":1,"message_token":9,"message_type":3,"phone_number":"1","text":"","time_sent":0}})";
    const std::string whole = head + hex1 + hex2 + tail;
    // The message is over 17000 bytes and is sent in chunks of 9000 and about 8000, each below the
    // 16384 that ParseChunkSize accepts. It is thus the collected message that grows too large. It
    // must vanish without a piece, and the message behind it must still be read.
    const std::string huge = R"({"message_received":{"thumbnail":")" + std::string(17000, 'A') + R"("}})";
    return {
        {"header and challenge", Header(200, "OK") + Chunk(challenge), {{200, challenge}}},
        {"header and empty body", Header(200, "OK") + "0\r\n\r\n", {{200, ""}}},
        {"stream chunks and a ping", Chunk(delivered) + Chunk(" ") + Chunk(delivered),
         {{0, delivered}, {0, ""}, {0, delivered}}},
        {"status line inside a message", Chunk(tricky), {{0, tricky}}},
        {"thumbnail over three chunks", Chunk(head + hex1) + Chunk(hex2) + Chunk(tail) + Chunk(delivered),
         {{0, whole}, {0, delivered}}},
        {"refused request", Header(401, "Unauthorized") + Chunk(R"({"status":-100})") + Chunk(delivered),
         {{401, R"({"status":-100})"}, {0, delivered}}},
        {"answers of two requests in a row",
         Header(200, "OK") + Chunk(challenge) + Chunk(delivered) + Header(200, "OK") + Chunk(R"({"status":0})"),
         {{200, challenge}, {0, delivered}, {200, R"({"status":0})"}}},
        {"oversized piece, then in step again", Chunk(head) + Chunk(huge.substr(0, 9000)) + Chunk(huge.substr(9000)) +
                                                    Chunk(delivered),
         {{0, delivered}}},
        {"bad size lines are skipped", "zz\r\n" + delivered + "\r\n" + "123456789\r\n;x\r\n" + Chunk(delivered),
         {{0, delivered}}},
        {"a new response drops an unfinished message", Chunk(head + "AB") + Header(200, "OK") + "0\r\n\r\n",
         {{200, ""}}},
        {"unreadable status line", "HTTP/1.1 2x0 Odd\r\n\r\n" + Chunk(challenge),
         {{StreamFramer::STATUS_UNREADABLE, challenge}}},
    };
}

TEST(StreamFramerTest, PiecesDoNotDependOnHowTheBytesArrive)
{
    // The fixed seed gives the same splits on every run, so a failing round can be repeated.
    std::mt19937 random(20111103);
    for (const FramingCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Feed(c.stream, {}), c.expected) << "whole";
        // Offsets 1 to size - 1 cut between all neighbouring bytes, including inside "\r\n" and
        // inside size lines.
        std::vector<std::size_t> everyByte;
        for (std::size_t i = 1; i < c.stream.size(); ++i) everyByte.push_back(i);
        EXPECT_EQ(Feed(c.stream, everyByte), c.expected) << "byte by byte";
        for (int round = 0; round < 20; ++round) {
            std::vector<std::size_t> cuts;
            std::size_t at = 0;
            while (true) {
                // Steps are 1 to 97 bytes long, so no read is empty. An offset at or past the end
                // is not stored, because Feed delivers the remainder itself.
                at += 1 + random() % 97;
                if (at >= c.stream.size()) break;
                cuts.push_back(at);
            }
            ASSERT_EQ(Feed(c.stream, cuts), c.expected) << "random split " << round;
        }
    }
}

TEST(StreamFramerTest, ChunkSizeLines)
{
    // "1a" is 16 + 10 = 26. The limits are met exactly: hex 4000 is 16384 and passes, 4001 does
    // not; eight digits pass, nine do not, even when leading zeros keep the value at 16. Signs,
    // spaces and extensions are refused as well.
    const std::vector<std::pair<std::string, int>> cases = {
        {"0", 0}, {"1a", 26}, {"4000", 16384}, {"4001", -1}, {"00000010", 16}, {"000000010", -1},
        {"ffffffff", -1}, {"", -1}, {"1;ext", -1}, {"-1", -1}, {" 1", -1},
    };
    for (const auto& [line, value] : cases) EXPECT_EQ(StreamFramer::ParseChunkSize(line), value) << line;
}

TEST(StreamFramerTest, OverlongLinesAreCountedAndDropped)
{
    StreamFramer framer;
    std::vector<StreamFramer::Piece> out;
    // Has no line end, so the framer cannot keep waiting for one; it must drop the line and count
    // it once, not once per byte.
    const std::string junk(20000, 'x');
    framer.Feed(reinterpret_cast<const unsigned char*>(junk.data()), static_cast<int>(junk.size()), out);
    EXPECT_EQ(framer.GetDiscardedCount(), 1);
    // The line end belongs to the dropped line. The chunk right behind it must be read normally by
    // the same framer.
    const std::string rest = "\r\n" + Chunk("{\"a\":1}");
    framer.Feed(reinterpret_cast<const unsigned char*>(rest.data()), static_cast<int>(rest.size()), out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].Body(), "{\"a\":1}");
}

}  // namespace
