#pragma once

#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>

// How stream messages are framed while a fault is on.
enum class ChunkMode
{
    NORMAL,      // one chunk per message
    SPLIT_TWO,   // a message with a thumbnail goes in two chunks, cut inside the thumbnail text
    SPLIT_THREE, // the same in three chunks
    MALFORMED,   // the chunk-size line is not hexadecimal
    TRUNCATED,   // half of the chunk is written, then the connection is closed
};

// The faults a test switches on through the admin interface. Request names are the REST path names
// ("send_text", "file_upload", ...); "*" stands for every request.
struct FaultSettings
{
    int restDelayMs = 0;
    QSet<QString> stalled;       // answered never (until the fault is cleared)
    QHash<QString, int> failing; // answered with this HTTP status and an empty JSON body
    bool refuseStream = false;   // new stream connections are closed right after the handshake
    bool streamSilent = false;   // stream requests get no answer at all
    bool strictTokens = false;   // only the newest access token of a device is accepted
    ChunkMode chunkMode = ChunkMode::NORMAL;

    [[nodiscard]] bool Stalls(const QString& request) const;
    // The HTTP status to fail the request with, or 0.
    [[nodiscard]] int FailStatus(const QString& request) const;

    // Applies the members present in the object; false with a reason when one is not understood
    // (nothing is changed then).
    [[nodiscard]] bool ApplyJson(const QJsonObject& object, QString& error);
    [[nodiscard]] QJsonObject ToJson() const;
};
