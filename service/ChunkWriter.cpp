/*
 * Frames one message for HTTP chunked transfer, either whole, cut inside its thumbnail, or
 * deliberately broken, as the mode asks.
 */
#include "ChunkWriter.h"

#include <QList>

namespace {

QByteArray SplitInsideThumbnail(const QByteArray& message, int parts)
{
    static const QByteArray KEY = "\"thumbnail\":\"";
    const qsizetype key = message.indexOf(KEY);
    if (key < 0) {
        return ChunkWriter::Chunk(message);
    }
    const qsizetype valueStart = key + KEY.size();
    const qsizetype valueEnd = message.indexOf('"', valueStart);
    const qsizetype length = valueEnd - valueStart;
    // At least one byte per part keeps the cuts distinct; an empty chunk would mark the end of the
    // whole body.
    if (valueEnd < 0 || length < parts) {
        return ChunkWriter::Chunk(message);
    }
    // Cut points lie strictly inside the value, so no chunk but the last ends in "}".
    QList<qsizetype> cuts{0};
    // A 10-byte value in 3 parts is cut after its bytes 3 and 6.
    for (int k = 1; k < parts; ++k) {
        cuts.append(valueStart + length * k / parts);
    }
    cuts.append(message.size());
    QByteArray framed;
    for (qsizetype i = 0; i + 1 < cuts.size(); ++i) {
        framed.append(ChunkWriter::Chunk(message.mid(cuts[i], cuts[i + 1] - cuts[i])));
    }
    return framed;
}

} // namespace

// The size counts bytes, not characters: 26 bytes give "1a".
QByteArray ChunkWriter::Chunk(const QByteArray& data)
{
    return QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n";
}

QByteArray ChunkWriter::Frame(const QByteArray& message, ChunkMode mode)
{
    switch (mode) {
    case ChunkMode::SPLIT_TWO:
        return SplitInsideThumbnail(message, 2);
    case ChunkMode::SPLIT_THREE:
        return SplitInsideThumbnail(message, 3);
    // "zz" is not hexadecimal, so the size line cannot be parsed.
    case ChunkMode::MALFORMED:
        return "zz\r\n" + message + "\r\n";
    // A 10-byte message frames to 15 bytes, of which 7 are kept: the size line and 4 data bytes.
    case ChunkMode::TRUNCATED: {
        const QByteArray whole = Chunk(message);
        return whole.left(whole.size() / 2);
    }
    case ChunkMode::NORMAL:
        break;
    }
    return Chunk(message);
}
