/*
 * Sends log lines to stderr and to registered observers, through one sink shared by the whole
 * process. Adding an observer returns the id needed to remove it again; switching the echo off
 * silences stderr but not the observers.
 */
#include "pal/system/PlatformLog.h"

#include <cstdio>
#include <map>

namespace pal::system {

namespace {

struct Sink {
    bool echo = true;
    int nextId = 1;
    std::map<int, PlatformLogObserver> observers;
};

Sink& GetSink()
{
    static Sink sink;
    return sink;
}

}  // namespace

void WritePlatformLog(const char* function, int line, const pal::base::String& text)
{
    Sink& sink = GetSink();
    const std::string utf8 = text.ToStdString();
    const char* where = function != nullptr ? function : "";
    if (sink.echo) {
        std::fprintf(stderr, "%s(%d): %s\n", where, line, utf8.c_str());
    }
    // Observers may remove themselves while being called.
    const auto observers = sink.observers;
    // Walking the copy means that an observer removed by another one during this line is still
    // called for it, and one added meanwhile first hears the next line.
    for (const auto& [id, observer] : observers) {
        observer(where, line, utf8);
    }
}

int AddPlatformLogObserver(PlatformLogObserver observer)
{
    Sink& sink = GetSink();
    const int id = sink.nextId++;
    sink.observers.emplace(id, std::move(observer));
    return id;
}

void RemovePlatformLogObserver(int id)
{
    GetSink().observers.erase(id);
}

void SetPlatformLogEcho(bool enabled)
{
    GetSink().echo = enabled;
}

}  // namespace pal::system
