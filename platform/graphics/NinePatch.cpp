/*
 * Draws a nine-patch picture into a rectangle so that its corners keep their size while the edges
 * and the middle stretch. Paint first asks FindMarkers for the stretch range of each axis and
 * falls back to the middle third when there is no full marker border. Split then turns each range
 * into three bands, and Paint draws the nine crossings of columns and rows. Ranges and bands are
 * in content coordinates, so the content and target origins are added only at the draw call.
 */
#include "NinePatch_p.h"

namespace pal::graphics::internal {

namespace {

constexpr QRgb MARKER = 0xFF000000u;

struct Band {
    int srcStart;
    int srcLength;
    int dstStart;
    int dstLength;
};

bool IsBorderPixel(QRgb pixel) { return qAlpha(pixel) == 0 || pixel == MARKER; }

// The marked run of one border line, in content coordinates; false when a pixel is neither a marker
// nor transparent, or when nothing is marked.
bool ReadBorder(const QImage& image, bool row, NinePatch::Stretch& stretch)
{
    const int length = row ? image.width() : image.height();
    int first = -1;
    int last = -1;
    for (int i = 1; i < length - 1; ++i) {
        const QRgb pixel = row ? image.pixel(i, 0) : image.pixel(0, i);
        if (!IsBorderPixel(pixel)) return false;
        if (pixel == MARKER) {
            if (first < 0) first = i;
            last = i;
        }
    }
    if (first < 0) return false;
    // The border pixel at index i lies over content pixel i - 1, so first moves down by one, while
    // last already equals the one-past-the-end index. Markers at 4 to 6 give start 3 and end 6.
    // Unmarked gaps between two marks count as stretchable.
    stretch.start = first - 1;
    stretch.end = last;
    return true;
}

// Fixed parts keep their size; when the target is too small they shrink in proportion.
void Split(int contentLength, const NinePatch::Stretch& s, int targetLength, Band bands[3])
{
    const int fixedStart = s.start;
    const int fixedEnd = contentLength - s.end;
    const int fixed = fixedStart + fixedEnd;
    int dstStart = fixedStart;
    int dstEnd = fixedEnd;
    if (targetLength < fixed) {
        // The end part takes the remainder rather than its own rounded share, so the two parts
        // fill the target exactly. Fixed parts of 3 and 4 in a target of 5 become 2 and 3, and the
        // middle gets 0.
        dstStart = fixed > 0 ? fixedStart * targetLength / fixed : 0;
        dstEnd = targetLength - dstStart;
    }
    const int dstMiddle = targetLength - dstStart - dstEnd;
    bands[0] = {0, fixedStart, 0, dstStart};
    bands[1] = {s.start, s.end - s.start, dstStart, dstMiddle};
    bands[2] = {s.end, fixedEnd, dstStart + dstMiddle, dstEnd};
}

}  // namespace

bool NinePatch::FindMarkers(const QImage& source, Stretch& horizontal, Stretch& vertical)
{
    const int w = source.width();
    const int h = source.height();
    // A side under 3 pixels would leave no content between the two border lines.
    if (w < 3 || h < 3) return false;
    if (!IsBorderPixel(source.pixel(0, 0)) || qAlpha(source.pixel(0, 0)) != 0) return false;
    for (int x = 0; x < w; ++x) {
        if (!IsBorderPixel(source.pixel(x, h - 1))) return false;
    }
    for (int y = 0; y < h; ++y) {
        if (!IsBorderPixel(source.pixel(w - 1, y))) return false;
    }
    return ReadBorder(source, true, horizontal) && ReadBorder(source, false, vertical);
}

void NinePatch::Paint(QPainter& painter, const QImage& source, const QRect& target)
{
    if (source.isNull() || target.isEmpty()) return;
    Stretch horizontal;
    Stretch vertical;
    QRect content = source.rect();
    if (FindMarkers(source, horizontal, vertical)) {
        content = source.rect().adjusted(1, 1, -1, -1);
    } else {
        // A failed search may have already filled horizontal, so both ranges are set anew here. A
        // width of 10 gives columns 3 to 6, with end 7.
        horizontal = {content.width() / 3, content.width() - content.width() / 3};
        vertical = {content.height() / 3, content.height() - content.height() / 3};
    }
    Band columns[3];
    Band rows[3];
    Split(content.width(), horizontal, target.width(), columns);
    Split(content.height(), vertical, target.height(), rows);
    for (const Band& r : rows) {
        for (const Band& c : columns) {
            // Bands without pixels are normal here: a range touching the content's edge has no
            // fixed part, and a small target has no middle.
            if (r.srcLength <= 0 || c.srcLength <= 0 || r.dstLength <= 0 || c.dstLength <= 0) continue;
            const QRect dst(target.x() + c.dstStart, target.y() + r.dstStart, c.dstLength, r.dstLength);
            const QRect src(content.x() + c.srcStart, content.y() + r.srcStart, c.srcLength, r.srcLength);
            painter.drawImage(dst, source, src);
        }
    }
}

}  // namespace pal::graphics::internal
