/*
 * Answers memory queries by key, in bytes. The key is first turned into a figure; under virtual
 * time the figure comes from DeviceModel, which keeps tests repeatable, and otherwise from the
 * host's /proc files. The caller's value is written on success alone.
 */
#include "pal/system/RuntimeInfo.h"

#include <fstream>
#include <sstream>
#include <string>

#include "pal/runtime/EventLoop.h"
#include "pal/system/DeviceModel.h"

namespace pal::system {

namespace {

constexpr long long BYTES_PER_KB = 1024;

// A "Name:   123 kB" line of a /proc file, in bytes.
[[nodiscard]] bool ReadProcValue(const char* file, const std::string& name, long long& bytes)
{
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        // Comparing with the colon included stops a name from matching a longer one that starts
        // with it. Lines shorter than the name simply compare unequal.
        if (line.compare(0, name.size() + 1, name + ":") != 0) {
            continue;
        }
        std::istringstream fields(line.substr(name.size() + 1));
        long long kb = 0;
        // Extraction skips the padding and stops before the unit: "MemTotal:  2048 kB" gives 2048,
        // so 2097152 bytes. If no number follows, the search goes on.
        if (fields >> kb) {
            bytes = kb * BYTES_PER_KB;
            return true;
        }
    }
    return false;
}

}  // namespace

result RuntimeInfo::GetValue(const pal::base::String& key, long long& value)
{
    enum class Figure { Allocated, Available, MaxAllocatable } figure;
    if (key.Equals(pal::base::String(u"AllocatedMemory"), true)) {
        figure = Figure::Allocated;
    } else if (key.Equals(pal::base::String(u"AvailableMemory"), true)) {
        figure = Figure::Available;
    } else if (key.Equals(pal::base::String(u"MaxAllocatableMemory"), true)) {
        figure = Figure::MaxAllocatable;
    } else {
        return E_OBJ_NOT_FOUND;
    }
    // An unknown key has been refused by now, so the result for it is the same under virtual and
    // real time.
    if (pal::runtime::EventLoop::GetInstance().IsVirtualTime()) {
        const DeviceModel& model = DeviceModel::GetInstance();
        value = figure == Figure::Allocated   ? model.GetAllocatedMemory()
                : figure == Figure::Available ? model.GetAvailableMemory()
                                              : model.GetMaxAllocatableMemory();
        return E_SUCCESS;
    }
    long long bytes = 0;
    bool ok = false;
    switch (figure) {
    case Figure::Allocated: ok = ReadProcValue("/proc/self/status", "VmRSS", bytes); break;
    case Figure::Available: ok = ReadProcValue("/proc/meminfo", "MemAvailable", bytes); break;
    case Figure::MaxAllocatable: ok = ReadProcValue("/proc/meminfo", "MemTotal", bytes); break;
    }
    // Covers a file that cannot be opened as well as one without a usable line for the name.
    if (!ok) {
        return E_IO;
    }
    value = bytes;
    return E_SUCCESS;
}

}  // namespace pal::system
