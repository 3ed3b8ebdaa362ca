#pragma once

#include <QByteArray>
#include <QString>

// Pieces of compact JSON written by hand. The client reads message tokens from the raw text (bare
// digits right after the colon) and cuts some answers by position, so the service writes every reply
// and stream message itself instead of leaving the layout to a JSON library.
class JsonText
{
public:
    // The text as a JSON string with its quotes; non-ASCII stays raw UTF-8.
    [[nodiscard]] static QByteArray Quote(const QString& text);
    // A double in the shortest form that reads back the same; integral values without a fraction.
    [[nodiscard]] static QByteArray Number(double value);
    [[nodiscard]] static QByteArray Bool(bool value) { return value ? "true" : "false"; }
};
