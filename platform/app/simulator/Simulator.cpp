#include "pal/simulator/Simulator.h"

#include <QApplication>
#include <cstdlib>
#include <vector>

#include "pal/app/Application.h"
#include "pal/graphics/internal/TextMetrics.h"
#include "pal/io/DeviceRoot.h"
#include "pal/runtime/EventLoop.h"
#include "pal/system/DeviceModel.h"
#include "pal/test/ui/AppHarness.h"
#include "pal/test/ui/Ui.h"
#include "ControlServer_p.h"
#include "SimulatorWindow_p.h"

namespace pal::simulator {

namespace {

bool IsSet(const char* variable)
{
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] != '\0';
}

}  // namespace

struct Simulator::Private {
    SimulatorOptions options;
    // Qt keeps references to argc and argv for the application's life.
    int qtArgc = 1;
    std::string programName;
    std::vector<char*> qtArgv;
    std::unique_ptr<QApplication> application;
    std::unique_ptr<SimulatorWindow> window;
    std::unique_ptr<ControlServer> server;
};

bool Simulator::HasDisplay()
{
    return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM");
}

Simulator::Simulator(const SimulatorOptions& options) : d(std::make_unique<Private>())
{
    d->options = options;
    if (options.headless) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    d->programName = options.launchArguments.empty() ? "tolvo-client" : options.launchArguments.front();
    d->qtArgv = {d->programName.data(), nullptr};
    d->application = std::make_unique<QApplication>(d->qtArgc, d->qtArgv.data());
    // The window's close button ends the application in order instead of leaving Qt's loops.
    QApplication::setQuitOnLastWindowClosed(false);
    // Also brings in the test layer's leak-check suppressions for the system's font cache.
    pal::test::ui::EnsureWidgetApplication();
    auto& loop = pal::runtime::EventLoop::GetInstance();
    if (options.virtualTime) {
        loop.UseVirtualTime(loop.WallTicksMs());
    }
}

Simulator::~Simulator()
{
    d->window.reset();
    d->server.reset();
}

result Simulator::Start(std::string& error)
{
    // A person reads this screen: text is measured with the font it is drawn with, unless the device
    // asks for the fixed metrics the layout tests use ("text.metrics=fixed").
    const bool fixedMetrics =
        pal::system::DeviceModel::GetInstance().GetSetting(L"text.metrics", L"real") == pal::base::String(L"fixed");
    pal::graphics::internal::SetTextMetricsProfile(fixedMetrics ? pal::graphics::internal::TextMetricsProfile::Fixed
                                                                : pal::graphics::internal::TextMetricsProfile::RealFont);
    if (d->options.headless) {
        d->server = std::make_unique<ControlServer>(d->options.virtualTime);
        return d->server->Listen(d->options.controlSocket, error);
    }
    d->window = std::make_unique<SimulatorWindow>(pal::io::DeviceRoot::GetRoot());
    d->window->show();
    return E_SUCCESS;
}

int Simulator::Run(EntryPoint entry)
{
    std::vector<std::string> texts = d->options.launchArguments;
    std::vector<char*> argv;
    for (std::string& text : texts) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);
    const int code = entry(static_cast<int>(texts.size()), argv.data());
    if (d->options.virtualTime && pal::test::ui::AppHarness::IsRunning()) {
        // On virtual time the entry returns once start-up is idle; the socket drives the rest.
        pal::runtime::EventLoop::GetInstance().Run();
        pal::test::ui::AppHarness::End();
    }
    return code;
}

}  // namespace pal::simulator
