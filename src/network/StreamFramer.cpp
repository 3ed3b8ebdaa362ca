/*
 * Turns received bytes into pieces with a byte-by-byte state machine whose whole state sits in
 * members, so a Feed call may end anywhere, even inside a size line. LINE mode gathers text up to
 * a line feed, and OnLine reads it as a status line, header field or chunk size. A valid non-zero
 * size switches to DATA mode, which counts the bytes down and ends in OnChunkEnd. There the data
 * becomes a piece, waits for a further chunk, or is dropped after an overflow.
 */
#include "network/StreamFramer.h"

namespace {

constexpr char THUMBNAIL_WORD[] = "\"thumbnail\"";
constexpr char STATUS_LINE_START[] = "HTTP/1.1 ";
constexpr std::string::size_type STATUS_CODE_AT = 9;
constexpr std::string::size_type STATUS_CODE_LENGTH = 3;

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool StartsWithHttp(const std::string& line) { return line.compare(0, 4, "HTTP") == 0; }

// The three digits after "HTTP/1.1 ", or STATUS_UNREADABLE.
int ParseStatus(const std::string& line)
{
    // The length test keeps the digit loop inside the line: "HTTP/1.1 20" has 11 characters, fewer
    // than the 12 needed, and is unreadable.
    if (line.compare(0, sizeof(STATUS_LINE_START) - 1, STATUS_LINE_START) != 0 ||
        line.size() < STATUS_CODE_AT + STATUS_CODE_LENGTH) {
        return StreamFramer::STATUS_UNREADABLE;
    }
    int status = 0;
    for (std::string::size_type i = STATUS_CODE_AT; i < STATUS_CODE_AT + STATUS_CODE_LENGTH; ++i) {
        if (line[i] < '0' || line[i] > '9') return StreamFramer::STATUS_UNREADABLE;
        status = status * 10 + (line[i] - '0');
    }
    return status;
}

// The last byte that is neither CR nor LF, or 0.
char LastSignificant(const std::string& data)
{
    for (auto it = data.rbegin(); it != data.rend(); ++it) {
        if (*it != '\r' && *it != '\n') return *it;
    }
    return 0;
}

}  // namespace

std::string StreamFramer::Piece::Body() const
{
    const auto brace = data.find('{');
    return brace == std::string::npos ? std::string() : data.substr(brace);
}

int StreamFramer::ParseChunkSize(const std::string& line)
{
    if (line.empty() || static_cast<int>(line.size()) > MAX_SIZE_DIGITS) return -1;
    int value = 0;
    for (const char c : line) {
        const int digit = HexValue(c);
        if (digit < 0) return -1;
        value = value * 16 + digit;  // at most 8 digits: checked against the limit below
        // Tested after each digit, so value never grows beyond 16384 * 16 + 15 before it is
        // refused: "4000" gives 16384 and passes, "4001" gives -1.
        if (value > MAX_PIECE_SIZE) return -1;
    }
    return value;
}

void StreamFramer::Reset() { *this = StreamFramer(); }

void StreamFramer::Feed(const unsigned char* bytes, int length, std::vector<Piece>& out)
{
    for (int i = 0; i < length; ++i) {
        const char b = static_cast<char>(bytes[i]);
        if (m_mode == Mode::DATA) {
            // Tracked even while discarding, when m_data stays empty, because OnChunkEnd needs it
            // to see where the dropped message ends.
            if (b != '\r' && b != '\n') m_chunkLast = b;
            if (!m_discarding) {
                // The header counts too: after 400 header bytes, the 15985th data byte triggers
                // the discard.
                if (m_headerBytes + static_cast<int>(m_data.size()) >= MAX_PIECE_SIZE) {
                    Discard();
                } else {
                    m_data.push_back(b);
                }
            }
            if (--m_chunkRemaining == 0) {
                m_mode = Mode::LINE;
                OnChunkEnd(out);
            }
            continue;
        }
        if (b == '\n') {
            if (!m_skipLine) OnLine(out);
            m_line.clear();
            m_skipLine = false;
            continue;
        }
        if (m_skipLine) continue;
        if (static_cast<int>(m_line.size()) >= MAX_PIECE_SIZE) {
            m_line.clear();
            m_skipLine = true;
            ++m_discarded;
            continue;
        }
        m_line.push_back(b);
    }
}

void StreamFramer::OnLine(std::vector<Piece>& out)
{
    if (!m_line.empty() && m_line.back() == '\r') m_line.pop_back();
    const int lineBytes = static_cast<int>(m_line.size()) + 2;

    // Tested before the header state, so a status line starts a new response even when the
    // previous header never reached its empty line.
    if (StartsWithHttp(m_line)) {
        // A new response: whatever was assembled for the previous one is incomplete.
        if (!m_data.empty()) {
            m_data.clear();
            ++m_discarded;
        }
        m_discarding = false;
        m_inHeader = true;
        m_headerPending = false;
        m_status = ParseStatus(m_line);
        m_headerBytes = lineBytes;
        return;
    }
    if (m_inHeader) {
        if (m_line.empty()) {
            m_inHeader = false;
            m_headerPending = true;
            return;
        }
        m_headerBytes += lineBytes;
        if (m_headerBytes > MAX_PIECE_SIZE) {
            // Oversized header: its answer can no longer be read.
            m_status = STATUS_UNREADABLE;
            m_headerBytes = MAX_PIECE_SIZE / 2;
            ++m_discarded;
        }
        return;
    }
    // The CR LF after each chunk's data arrives as an empty line and is skipped.
    if (m_line.empty()) return;

    const int size = ParseChunkSize(m_line);
    if (size < 0) return;  // not a size line: wait for the next one
    m_chunkLast = 0;
    if (size == 0) {
        // The end of a response: a message still waiting for its next chunk never completes.
        if (!m_data.empty()) {
            m_data.clear();
            ++m_discarded;
        }
        // Must be cleared before OnChunkEnd, which would otherwise return early and give no empty
        // piece for the zero-size chunk.
        m_discarding = false;
        OnChunkEnd(out);
        return;
    }
    m_mode = Mode::DATA;
    m_chunkRemaining = size;
}

void StreamFramer::OnChunkEnd(std::vector<Piece>& out)
{
    if (m_discarding) {
        // The overflowed message ends with the chunk that closes its object.
        if (m_chunkLast == '}') m_discarding = false;
        return;
    }
    // Data, pending status and header count all stay, so the next chunk is appended and the joined
    // piece still carries the status.
    if (Continues()) return;
    Piece piece;
    piece.status = m_headerPending ? m_status : 0;
    piece.data.swap(m_data);
    m_headerPending = false;
    m_headerBytes = 0;
    out.push_back(std::move(piece));
}

void StreamFramer::Discard()
{
    m_data.clear();
    m_discarding = true;
    m_headerPending = false;
    m_headerBytes = 0;
    ++m_discarded;
}

bool StreamFramer::Continues() const
{
    // Data such as {"thumbnail":"AA ends in A and waits; once a chunk ending in "} is joined to
    // it, the piece is complete.
    return m_data.find(THUMBNAIL_WORD) != std::string::npos && LastSignificant(m_data) != '}';
}
