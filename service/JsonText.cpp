/*
 * Builds the string and number pieces of hand-written JSON as bytes; both functions keep no state,
 * and joining the pieces is left to the caller.
 */
#include "JsonText.h"

#include <QLocale>

#include <cmath>
#include <cstdio>

QByteArray JsonText::Quote(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() + 2);
    out.append('"');
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out.append("\\\""); break;
        case '\\': out.append("\\\\"); break;
        case '\n': out.append("\\n"); break;
        case '\r': out.append("\\r"); break;
        case '\t': out.append("\\t"); break;
        case '\b': out.append("\\b"); break;
        case '\f': out.append("\\f"); break;
        default:
            if (byte < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                out.append(escaped);
            } else {
                out.append(c);
            }
        }
    }
    out.append('"');
    return out;
}

QByteArray JsonText::Number(double value)
{
    // JSON has no notation for NaN or infinity.
    if (!std::isfinite(value)) {
        return "0";
    }
    // Whole values below 1e15 are exact in a double and fit a long long, so 5.0 is written as 5.
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        return QByteArray::number(static_cast<long long>(value));
    }
    return QString::number(value, 'g', QLocale::FloatingPointShortest).toLatin1().replace("e+", "e");
}
