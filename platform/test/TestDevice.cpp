/*
 * Gives a test a fresh phone: virtual clock, UTC zone, default settings and a temporary device
 * folder that is deleted at the end. The state it resets belongs to the process, so a second
 * TestDevice created while one lives would reset the first one's state as well.
 */
#include "pal/test/TestDevice.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "pal/io/DeviceRoot.h"
#include "pal/runtime/EventLoop.h"
#include "pal/runtime/FaultSwitch.h"
#include "pal/system/DeviceModel.h"
#include "pal/system/PlatformLog.h"

namespace pal::test {

namespace {

constexpr const char* DEVICE_TEMPLATE = "/tmp/tolvo-device-XXXXXX";

void EnsureQtApplication()
{
    if (QCoreApplication::instance() != nullptr) {
        return;
    }
    // Kept for the whole process: Qt does not like its application object coming and going.
    static int argc = 1;
    // Qt keeps referring to argc and argv, so they must live as long as the application object.
    static char name[] = "tolvo-test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* application = new QCoreApplication(argc, argv);
    (void)application;
}

void ResetPlatformState()
{
    pal::runtime::EventLoop::GetInstance().Reset();
    pal::runtime::FaultSwitch::DisarmAll();
    pal::io::DeviceRoot::ClearUnwritable();
    pal::system::DeviceModel::GetInstance().ResetToDefaults();
}

}  // namespace

TestDevice::TestDevice()
{
    EnsureQtApplication();
    ResetPlatformState();
    // Has to follow the reset, which puts the loop back on the real clock.
    pal::runtime::EventLoop::GetInstance().UseVirtualTime(DEFAULT_WALL_TIME_MS);
    pal::system::DeviceModel::GetInstance().SetTimeZone(0, 0);
    pal::system::SetPlatformLogEcho(false);

    std::string folder = DEVICE_TEMPLATE;
    // mkdtemp writes the final name over the X characters, hence the modifiable copy of the
    // template.
    if (::mkdtemp(folder.data()) == nullptr) {
        std::fprintf(stderr, "[pal::test] cannot create a device folder under /tmp\n");
        std::abort();
    }
    m_root = folder;
    result r = pal::io::DeviceRoot::SetRoot(m_root);
    if (r == E_SUCCESS) {
        r = pal::io::DeviceRoot::Provision();
    }
    if (r != E_SUCCESS) {
        std::fprintf(stderr, "[pal::test] provisioning the test device failed: %s\n", GetErrorMessage(r));
    }
}

TestDevice::~TestDevice()
{
    ResetPlatformState();
    pal::system::SetPlatformLogEcho(true);
    std::error_code ignored;
    // The error code form keeps a failed deletion from throwing out of the destructor.
    std::filesystem::remove_all(m_root, ignored);
}

std::string TestDevice::HostPath(const char* devicePath) const
{
    std::string host;
    // A path that cannot be mapped gives an empty string.
    return pal::io::DeviceRoot::MapPath(pal::base::String(devicePath), false, host) == E_SUCCESS ? host : std::string();
}

}  // namespace pal::test
