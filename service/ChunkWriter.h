#pragma once

#include "FaultSettings.h"

#include <QByteArray>

// The bytes of one stream message in HTTP chunked framing, as the client's reader expects them: the
// size in bare hexadecimal, CRLF, the data, CRLF. A message is split over several chunks only inside
// the text of its thumbnail, the one place the client joins chunks again.
class ChunkWriter
{
public:
    [[nodiscard]] static QByteArray Chunk(const QByteArray& data);
    // The message framed under the given mode; a split mode frames a message without a thumbnail long
    // enough to split as one chunk.
    [[nodiscard]] static QByteArray Frame(const QByteArray& message, ChunkMode mode);
    // A keep-alive: a chunk without any JSON in it.
    [[nodiscard]] static QByteArray Ping() { return Chunk(" "); }
};
