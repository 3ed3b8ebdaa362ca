#pragma once
// A fresh simulated phone for one test: a temporary device folder under /tmp (provisioned), the
// device model at its defaults, the event loop on virtual time starting at DEFAULT_WALL_TIME
// (zone 0/0), the platform log captured and not echoed. A QCoreApplication is created when no Qt
// application object exists yet (create a QApplication first for widget tests). Destroying it
// drops every pending task, timer and fault switch and removes the folder.
#include <string>

namespace pal::test {

class TestDevice {
public:
    TestDevice();
    ~TestDevice();
    TestDevice(const TestDevice&) = delete;
    TestDevice& operator=(const TestDevice&) = delete;

    // The device folder on the host.
    const std::string& Root() const { return m_root; }
    // The host path of a device path ("/Home/x"); empty when it is refused.
    std::string HostPath(const char* devicePath) const;

    // 2011-11-03 09:45:01 UTC.
    static constexpr long long DEFAULT_WALL_TIME_MS = 1320313501000LL;

private:
    std::string m_root;
};

}  // namespace pal::test
