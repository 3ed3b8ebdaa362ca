/*
 * Breaks styled text into lines and places them in a box as runs of one font and colour. LayOut
 * hands the request to a Breaker, which splits the pieces into glyphs, fills lines by the wrap
 * style and measures them. LayOut then counts the lines that fit, shortens lines with dots if
 * asked, aligns what is visible and emits the runs. A glyph refers to its piece by index, so the
 * request must stay unchanged until the runs are made.
 */
#include "TextLayouter_p.h"

#include <algorithm>

#include "TextMetrics_p.h"

namespace pal::graphics::internal {

namespace {

constexpr char16_t ELLIPSIS[] = u"...";

// One code point with its width already measured; units holds two code units for a surrogate pair,
// so a cut between glyphs never splits a pair.
struct Glyph {
    std::u16string units;
    int piece = 0;
    int advance = 0;
    bool blank = false;    // a place where a line may break
    bool newline = false;
};

struct Line {
    std::vector<Glyph> glyphs;
    int width = 0;
    int heightPiece = 0;  // whose font sets the height of a line without glyphs
    int height = 0;
    int baseline = 0;
};

// Serves a single Run, which moves the lines out, and keeps only a reference to the request, which
// must outlive it.
class Breaker {
public:
    explicit Breaker(const TextLayoutRequest& request) : m_request(request) {}

    std::vector<Line> Run()
    {
        const std::vector<Glyph> glyphs = Split();
        bool lastWasNewline = false;
        for (const Glyph& g : glyphs) {
            lastWasNewline = g.newline;
            if (g.newline) {
                // A newline is not stored as a glyph, so an empty line needs the newline's piece
                // to get a height.
                m_line.heightPiece = g.piece;
                Finish();
                m_line.heightPiece = g.piece;
                continue;
            }
            Place(g);
        }
        // A trailing newline opens one more, empty line: "a\n" gives two lines, while empty text
        // gives none.
        if (!m_line.glyphs.empty() || lastWasNewline) Finish();
        for (Line& line : m_lines) Measure(line);
        return std::move(m_lines);
    }

private:
    std::vector<Glyph> Split() const
    {
        std::vector<Glyph> glyphs;
        for (std::size_t p = 0; p < m_request.pieces.size(); ++p) {
            const TextPiece& piece = m_request.pieces[p];
            const std::u16string& text = piece.text;
            for (std::size_t i = 0; i < text.size();) {
                std::size_t used = 1;
                const char32_t c = DecodeAt(text, i, text.size(), used);
                Glyph g;
                g.units = text.substr(i, used);
                g.piece = static_cast<int>(p);
                // Must come before the skip of "\r", or the loop would decode the same unit
                // forever.
                i += used;
                if (c == U'\r') continue;
                g.newline = c == U'\n';
                g.blank = c == U' ' || c == U'\t';
                g.advance = g.newline ? 0 : GetCharAdvance(piece.fontStyle, piece.fontSize, c);
                glyphs.push_back(std::move(g));
            }
        }
        return glyphs;
    }

    bool Overflows(const Glyph& g) const
    {
        // An empty line accepts its first glyph however wide it is. Without this a glyph wider
        // than the box would never find a line.
        return m_request.wrap != TEXT_WRAP_NONE && !m_line.glyphs.empty() && m_line.width + g.advance > m_request.box.width;
    }

    void Place(const Glyph& g)
    {
        if (!Overflows(g)) {
            Append(g);
            return;
        }
        if (g.blank) {  // the blank becomes the break and is dropped
            Finish();
            return;
        }
        // Word wrap moves what follows the last blank to the next line. With a box of 50 and
        // advances of 10, "ab cdef" overflows at "e": "ab" is finished, "cd" is placed again and
        // "ef" follows it.
        if (m_request.wrap == TEXT_WRAP_WORD_WRAP && m_lastBlank >= 0) {
            std::vector<Glyph> tail(m_line.glyphs.begin() + m_lastBlank + 1, m_line.glyphs.end());
            m_line.glyphs.resize(static_cast<std::size_t>(m_lastBlank));
            Finish();
            for (const Glyph& t : tail) Place(t);
            // Place rather than Append, since the tail and this glyph may still be too wide
            // together. The tail holds no blank, so that case ends in a break between characters.
            Place(g);
            return;
        }
        Finish();
        Append(g);
    }

    void Append(const Glyph& g)
    {
        if (g.blank) m_lastBlank = static_cast<int>(m_line.glyphs.size());
        m_line.width += g.advance;
        m_line.heightPiece = g.piece;
        m_line.glyphs.push_back(g);
    }

    void Finish()
    {
        m_lines.push_back(std::move(m_line));
        // Moving leaves the old width in place, so the line is replaced by a fresh one. The height
        // piece carries over, and the blank's index is cleared because it pointed into the
        // finished line.
        m_line = Line();
        m_line.heightPiece = m_lines.back().heightPiece;
        m_lastBlank = -1;
    }

    void Measure(Line& line) const
    {
        // Summed again from the glyphs, because a line cut at a blank still carries the width of
        // the tail taken from it.
        line.width = 0;
        line.height = 0;
        line.baseline = 0;
        auto take = [&](int piece) {
            const TextPiece& p = m_request.pieces[static_cast<std::size_t>(piece)];
            line.height = std::max(line.height, GetLineHeight(p.fontStyle, p.fontSize));
            line.baseline = std::max(line.baseline, GetBaseline(p.fontStyle, p.fontSize));
        };
        for (const Glyph& g : line.glyphs) {
            line.width += g.advance;
            take(g.piece);
        }
        if (line.glyphs.empty()) take(line.heightPiece);
    }

    const TextLayoutRequest& m_request;
    std::vector<Line> m_lines;
    Line m_line;
    int m_lastBlank = -1;
};

// Cuts the line so that it and "..." fit the width, and appends "..." in the last kept glyph's font.
void Abbreviate(Line& line, const TextLayoutRequest& request)
{
    // Chosen before any glyph is cut, so the dots have a font even if the whole line goes.
    const int piece = line.glyphs.empty() ? line.heightPiece : line.glyphs.back().piece;
    const TextPiece& p = request.pieces[static_cast<std::size_t>(piece)];
    const int dot = GetCharAdvance(p.fontStyle, p.fontSize, U'.');
    const int ellipsisWidth = dot * 3;
    // Blanks before the dots go too. Seven glyphs of 10 with dots of 5 in a box of 60 are cut to
    // four, 55 wide. In a box narrower than the dots, the dots alone remain.
    while (!line.glyphs.empty() && (line.width + ellipsisWidth > request.box.width || line.glyphs.back().blank)) {
        line.width -= line.glyphs.back().advance;
        line.glyphs.pop_back();
    }
    const int dotPiece = line.glyphs.empty() ? piece : line.glyphs.back().piece;
    for (const char16_t c : std::u16string(ELLIPSIS)) {
        Glyph g;
        g.units = std::u16string(1, c);
        g.piece = dotPiece;
        g.advance = dot;
        line.glyphs.push_back(g);
        line.width += dot;
    }
}

int AlignedOffset(int space, int used, int alignment)
{
    // Content that is too large starts at the near edge, so its beginning stays in view. Otherwise
    // 40 used of 100 gives 30 for alignment 2 and 60 for 3.
    if (used >= space) return 0;
    if (alignment == 2) return (space - used) / 2;
    if (alignment == 3) return space - used;
    return 0;
}

void EmitRuns(const Line& line, int x, int y, const TextLayoutRequest& request, std::vector<TextRun>& runs)
{
    std::size_t i = 0;
    while (i < line.glyphs.size()) {
        const int piece = line.glyphs[i].piece;
        const TextPiece& p = request.pieces[static_cast<std::size_t>(piece)];
        TextRun run;
        std::u16string text;
        int width = 0;
        // Neighbouring glyphs of one piece form one run. The line's common y, height and baseline
        // go into each run, so mixed font sizes stand on the same baseline.
        for (; i < line.glyphs.size() && line.glyphs[i].piece == piece; ++i) {
            text += line.glyphs[i].units;
            width += line.glyphs[i].advance;
        }
        run.text = pal::base::String(std::move(text));
        run.bounds = Rectangle(x, y, width, line.height);
        run.color = p.color;
        run.fontStyle = p.fontStyle;
        run.fontSize = p.fontSize;
        run.baseline = line.baseline;
        runs.push_back(std::move(run));
        x += width;
    }
}

}  // namespace

TextLayout TextLayouter::LayOut(const TextLayoutRequest& request)
{
    TextLayout layout;
    layout.box = request.box;
    if (request.pieces.empty()) return layout;
    std::vector<Line> lines = Breaker(request).Run();
    layout.lineCount = static_cast<int>(lines.size());
    if (lines.empty()) return layout;

    int total = 0;
    int fitting = 0;
    int started = 0;  // lines whose top is inside the box
    for (const Line& line : lines) {
        // Tested before the height is added, unlike the fitting count below. Three lines of 20 in
        // a box of 50 give 3 started and 2 fitting, so the third is shown partly unless
        // abbreviating.
        if (total < request.box.height) ++started;
        total += line.height;
        if (total <= request.box.height) ++fitting;
    }
    layout.displayLineCount = std::max(fitting, 1);
    int visible = request.abbreviate ? layout.displayLineCount : std::max(started, 1);

    if (request.abbreviate) {
        for (int i = 0; i < visible; ++i) {
            Line& line = lines[static_cast<std::size_t>(i)];
            // The last visible line gets dots when lines below it are dropped, even if it fits the
            // width itself.
            const bool cutBelow = i == visible - 1 && visible < layout.lineCount;
            if (cutBelow || line.width > request.box.width) Abbreviate(line, request);
        }
    }

    int visibleHeight = 0;
    for (int i = 0; i < visible; ++i) visibleHeight += lines[static_cast<std::size_t>(i)].height;
    int y = AlignedOffset(request.box.height, visibleHeight, request.vertical);
    for (int i = 0; i < visible; ++i) {
        const Line& line = lines[static_cast<std::size_t>(i)];
        EmitRuns(line, AlignedOffset(request.box.width, line.width, request.horizontal), y, request, layout.runs);
        y += line.height;
    }
    // The extent covers hidden lines as well, with abbreviated lines at their shortened width.
    int width = 0;
    for (const Line& line : lines) width = std::max(width, line.width);
    layout.extent = Dimension(width, total);
    return layout;
}

}  // namespace pal::graphics::internal
