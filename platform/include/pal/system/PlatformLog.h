#pragma once
// The platform log sink. Each line goes to stderr (not under test) and to every registered
// observer (the test harness's capture), in the order written.
#include <functional>
#include <string>

#include "pal/base/String.h"

namespace pal::system {

void WritePlatformLog(const char* function, int line, const pal::base::String& text);

// Internal: the harness's capture. text is UTF-8; an observer registered twice is called twice.
using PlatformLogObserver =
    std::function<void(const std::string& function, int line, const std::string& text)>;
int AddPlatformLogObserver(PlatformLogObserver observer);
void RemovePlatformLogObserver(int id);
// Whether lines also go to stderr (on by default; the harness turns it off).
void SetPlatformLogEcho(bool enabled);

}  // namespace pal::system
