#pragma once

#include <QString>

// A typing indication sent to a simulated account, kept for tests to read.
struct TypingEvent
{
    QString from;
    QString to;
    bool active = false;
    qint64 time = 0;
};
