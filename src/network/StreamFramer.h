#pragma once
// Cuts the byte stream of the streaming connection into pieces. The connection carries HTTP/1.1
// responses with chunked bodies, one after another: each request gets a status line, header
// fields, an empty line and chunks "<hex size>\r\n<data>\r\n". A piece is one chunk's data, or the
// data of several chunks when a message continues inside its "thumbnail" text (the data contains
// "thumbnail" in quotes and its last byte other than CR/LF is not "}"); the chunk framing between
// them is never part of the piece. A piece that directly follows a response header carries that
// header's status; later pieces have status 0. A zero-size chunk gives a piece with empty data.
//
// Robustness: a size line longer than MAX_SIZE_DIGITS hex digits, not hexadecimal, or above
// MAX_PIECE_SIZE is ignored (the framing waits for the next valid size line); a piece or a line
// longer than MAX_PIECE_SIZE is discarded whole, and the rest of its message with it.
#include <string>
#include <vector>

class StreamFramer {
public:
    static constexpr int MAX_PIECE_SIZE = 16384;
    static constexpr int MAX_SIZE_DIGITS = 8;
    // Status of a piece after a status line whose code could not be read.
    static constexpr int STATUS_UNREADABLE = -1;

    struct Piece {
        int status = 0;     // the HTTP status of the header before it, 0 for a stream chunk
        std::string data;   // the chunk data, continuation chunks joined
        // The body as the connection reads it: from the first "{" of the data to its end; empty
        // when the data holds no "{" (a keep-alive).
        std::string Body() const;
    };

    // Feeds received bytes; appends every piece they complete, in order.
    void Feed(const unsigned char* bytes, int length, std::vector<Piece>& out);
    // Back to the start of a stream (a new connection).
    void Reset();
    // Pieces or lines discarded for their size since the start.
    int GetDiscardedCount() const { return m_discarded; }

    // Value of a chunk-size line (without CR LF); -1 when it is not a valid size.
    static int ParseChunkSize(const std::string& line);

private:
    enum class Mode { LINE, DATA };

    void OnLine(std::vector<Piece>& out);
    void OnChunkEnd(std::vector<Piece>& out);
    void Discard();
    [[nodiscard]] bool Continues() const;

    Mode m_mode = Mode::LINE;
    std::string m_line;
    bool m_inHeader = false;
    bool m_headerPending = false;  // a header ended and waits for its first chunk
    int m_status = 0;
    std::string m_data;
    int m_headerBytes = 0;          // bytes of the pending header, counted against the piece size
    int m_chunkRemaining = 0;
    bool m_discarding = false;      // dropping the rest of a message that overflowed
    bool m_skipLine = false;        // dropping an overlong line up to its line feed
    char m_chunkLast = 0;           // the current chunk's last byte other than CR and LF
    int m_discarded = 0;
};
