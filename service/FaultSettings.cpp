/*
 * Keeps the switches for simulated faults and converts them to and from JSON. ApplyJson changes
 * only the settings whose keys are present, and applies either the whole object or nothing. Stalls
 * and FailStatus then answer for a named request, with "*" standing for all requests.
 */
#include "FaultSettings.h"

#include <QJsonArray>

namespace {

struct ChunkModeName
{
    ChunkMode mode;
    const char* name;
};

// Serves both directions, parsing and printing, so a new mode needs a row here. The error text in
// ApplyJson lists the names separately and must be kept in step.
const ChunkModeName CHUNK_MODE_NAMES[] = {
    {ChunkMode::NORMAL, "normal"},       {ChunkMode::SPLIT_TWO, "split2"},
    {ChunkMode::SPLIT_THREE, "split3"},  {ChunkMode::MALFORMED, "malformed"},
    {ChunkMode::TRUNCATED, "truncated"},
};

// The match is exact and case-sensitive; on failure mode keeps its value.
bool ParseChunkMode(const QString& text, ChunkMode& mode)
{
    for (const auto& entry : CHUNK_MODE_NAMES) {
        if (text == QLatin1String(entry.name)) {
            mode = entry.mode;
            return true;
        }
    }
    return false;
}

QString ChunkModeText(ChunkMode mode)
{
    for (const auto& entry : CHUNK_MODE_NAMES) {
        if (entry.mode == mode) {
            return QLatin1String(entry.name);
        }
    }
    return QStringLiteral("normal");
}

// An absent key is a success that leaves out as it was, which is what makes partial updates work.
// A number such as 1 is refused rather than read as true.
bool ReadBool(const QJsonObject& object, const char* key, bool& out, QString& error)
{
    if (!object.contains(QLatin1String(key))) {
        return true;
    }
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isBool()) {
        error = QStringLiteral("%1 must be true or false").arg(QLatin1String(key));
        return false;
    }
    out = value.toBool();
    return true;
}

} // namespace

bool FaultSettings::Stalls(const QString& request) const
{
    return stalled.contains(request) || stalled.contains(QStringLiteral("*"));
}

// An entry for the request itself wins over "*", and 0 means no failure is set. With "*" at 500
// and "a" at 404, "a" gives 404 and "b" gives 500.
int FaultSettings::FailStatus(const QString& request) const
{
    return failing.value(request, failing.value(QStringLiteral("*"), 0));
}

bool FaultSettings::ApplyJson(const QJsonObject& object, QString& error)
{
    // Changes go to a copy that replaces the object only at the end, so an error halfway leaves
    // the current settings intact.
    FaultSettings next = *this;
    static const QSet<QString> KNOWN = {
        QStringLiteral("rest_delay_ms"), QStringLiteral("stall"),         QStringLiteral("fail"),
        QStringLiteral("refuse_stream"), QStringLiteral("stream_silent"), QStringLiteral("strict_tokens"),
        QStringLiteral("chunk_mode"),
    };
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!KNOWN.contains(it.key())) {
            error = QStringLiteral("unknown fault ") + it.key();
            return false;
        }
    }
    if (object.contains(QStringLiteral("rest_delay_ms"))) {
        const QJsonValue value = object.value(QStringLiteral("rest_delay_ms"));
        // toInt falls back to -1 for a number that isn't whole, so 2.5 is refused just as -5 is; 0
        // is accepted.
        if (!value.isDouble() || value.toInt(-1) < 0) {
            error = QStringLiteral("rest_delay_ms must be a number of milliseconds");
            return false;
        }
        next.restDelayMs = value.toInt();
    }
    if (object.contains(QStringLiteral("stall"))) {
        // The given list replaces the old one instead of adding to it, so an empty list ends all
        // stalls.
        next.stalled.clear();
        for (const QJsonValue& name : object.value(QStringLiteral("stall")).toArray()) {
            next.stalled.insert(name.toString());
        }
    }
    if (object.contains(QStringLiteral("fail"))) {
        next.failing.clear();
        const QJsonObject failing = object.value(QStringLiteral("fail")).toObject();
        for (auto it = failing.begin(); it != failing.end(); ++it) {
            // A value that isn't a whole number becomes 0 and fails the range check below.
            const int status = it.value().toInt(0);
            if (status < 100 || status > 599) {
                error = QStringLiteral("fail needs HTTP statuses");
                return false;
            }
            next.failing.insert(it.key(), status);
        }
    }
    if (!ReadBool(object, "refuse_stream", next.refuseStream, error)
        || !ReadBool(object, "stream_silent", next.streamSilent, error)
        || !ReadBool(object, "strict_tokens", next.strictTokens, error)) {
        return false;
    }
    if (object.contains(QStringLiteral("chunk_mode"))
        && !ParseChunkMode(object.value(QStringLiteral("chunk_mode")).toString(), next.chunkMode)) {
        error = QStringLiteral("chunk_mode must be normal, split2, split3, malformed or truncated");
        return false;
    }
    *this = next;
    return true;
}

// Uses the same keys and mode names that ApplyJson accepts, so the result can be sent back to
// restore these settings.
QJsonObject FaultSettings::ToJson() const
{
    QJsonArray stalls;
    for (const QString& name : stalled) {
        stalls.append(name);
    }
    QJsonObject fails;
    for (auto it = failing.begin(); it != failing.end(); ++it) {
        fails.insert(it.key(), it.value());
    }
    return QJsonObject{
        {QStringLiteral("rest_delay_ms"), restDelayMs},
        {QStringLiteral("stall"), stalls},
        {QStringLiteral("fail"), fails},
        {QStringLiteral("refuse_stream"), refuseStream},
        {QStringLiteral("stream_silent"), streamSilent},
        {QStringLiteral("strict_tokens"), strictTokens},
        {QStringLiteral("chunk_mode"), ChunkModeText(chunkMode)},
    };
}
