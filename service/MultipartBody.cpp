/*
 * Splits a multipart/form-data body into its parts, in body order. Parse takes the boundary from
 * the content type, walks from one delimiter to the next and hands the bytes between them to
 * ParsePart, which separates the header lines from the data. Data is copied as raw bytes, with no
 * transfer decoding. A failure midway leaves the parts read so far in the list, so callers must
 * look at the result before the list.
 */
#include "MultipartBody.h"

namespace {

QByteArray BoundaryOf(const QByteArray& contentType)
{
    for (QByteArray param : contentType.split(';')) {
        param = param.trimmed();
        // Only the key is compared in lower case; the value is cut from the unchanged text because
        // boundaries are case-sensitive.
        if (param.toLower().startsWith("boundary=")) {
            QByteArray value = param.mid(9).trimmed();
            if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) {
                value = value.mid(1, value.size() - 2);
            }
            return value;
        }
    }
    return {};
}

// The value of name="..." style parameters in a Content-Disposition line.
QString DispositionValue(const QByteArray& line, const QByteArray& key)
{
    const QByteArray pattern = key + "=\"";
    qsizetype at = 0;
    while ((at = line.indexOf(pattern, at)) >= 0) {
        // "name" must not match the tail of "filename".
        if (at == 0 || line[at - 1] == ' ' || line[at - 1] == ';') {
            const qsizetype start = at + pattern.size();
            const qsizetype end = line.indexOf('"', start);
            if (end < 0) {
                return {};
            }
            return QString::fromUtf8(line.mid(start, end - start));
        }
        // With key "name", the text filename="a" matches at its fifth character, after an "e", so
        // the search goes on behind that match.
        at += pattern.size();
    }
    return {};
}

bool ParsePart(const QByteArray& raw, MultipartPart& part)
{
    const qsizetype headerEnd = raw.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        return false;
    }
    for (const QByteArray& line : raw.left(headerEnd).split('\n')) {
        const QByteArray trimmed = line.trimmed();
        const QByteArray lower = trimmed.toLower();
        if (lower.startsWith("content-disposition:")) {
            part.name = DispositionValue(trimmed, "name");
            part.fileName = DispositionValue(trimmed, "filename");
        } else if (lower.startsWith("content-type:")) {
            part.contentType = trimmed.mid(13).trimmed();
        }
    }
    // Only the first blank line ends the headers; later ones belong to the data.
    part.data = raw.mid(headerEnd + 4);
    return true;
}

} // namespace

bool MultipartBody::Parse(const QByteArray& contentType, const QByteArray& body, QList<MultipartPart>& parts)
{
    parts.clear();
    const QByteArray boundary = BoundaryOf(contentType);
    if (boundary.isEmpty()) {
        return false;
    }
    const QByteArray delimiter = "--" + boundary;
    qsizetype at = body.indexOf(delimiter);
    if (at < 0) {
        return false;
    }
    while (true) {
        at += delimiter.size();
        if (body.mid(at, 2) == "--") {
            return !parts.isEmpty();
        }
        if (body.mid(at, 2) != "\r\n") {
            return false;
        }
        at += 2;
        // The line break before a delimiter belongs to the delimiter, so it stays out of the
        // part's data.
        const qsizetype next = body.indexOf("\r\n" + delimiter, at);
        if (next < 0) {
            return false;
        }
        MultipartPart part;
        if (!ParsePart(body.mid(at, next - at), part)) {
            return false;
        }
        parts.append(part);
        // Skips that line break, so the next round starts on the delimiter itself.
        at = next + 2;
    }
}
