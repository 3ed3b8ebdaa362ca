/*
 * Runs an application inside a test and plays the system's part towards it. Launch starts it with
 * the harness flag set; the other calls reach it through the pointer in AppRuntime. Without a
 * running application the notifications and End do nothing, and Relaunch returns false.
 */
#include "pal/test/ui/AppHarness.h"

#include "pal/base/collection/ArrayList.h"
#include "pal/runtime/EventLoop.h"
#include "AppRuntime_p.h"

namespace pal::test::ui {

using pal::app::Application;
using pal::app::detail::AppRuntime;
using pal::base::String;

namespace {
pal::base::collection::ArrayList* NewList(const std::vector<std::string>& texts)
{
    auto* list = new pal::base::collection::ArrayList();
    list->Construct();
    for (const std::string& text : texts) {
        list->Add(new String(std::string_view(text)));
    }
    return list;
}
}  // namespace

result AppHarness::Launch(Application::ApplicationInstanceFactory factory, const std::vector<std::string>& arguments)
{
    AppRuntime::Get().harness = true;
    pal::base::collection::ArrayList* list = NewList(arguments);
    // The result is kept so that the argument list, which belongs to this method, is released
    // after success and failure alike.
    const result r = Application::Execute(factory, list, pal::app::APP_ATTRIBUTE_DEFAULT);
    list->RemoveAll(true);
    delete list;
    return r;
}

bool AppHarness::IsRunning() { return AppRuntime::Get().app != nullptr; }

bool AppHarness::Relaunch(const std::vector<std::string>& arguments)
{
    Application* app = AppRuntime::Get().app;
    if (app == nullptr) {
        return false;
    }
    // Replaced before the event is sent, so that code handling the relaunch and reading the
    // runtime's arguments finds the new ones, matching the list in the event.
    AppRuntime::Get().arguments.clear();
    for (const std::string& text : arguments) {
        AppRuntime::Get().arguments.push_back(String(std::string_view(text)));
    }
    return app->SendUserEvent(pal::app::APP_RELAUNCH_REQUEST_ID, NewList(arguments)) == E_SUCCESS;
}

void AppHarness::Foreground()
{
    if (Application* app = AppRuntime::Get().app) {
        // Declared before the callback so that the scope spans the whole of it, as in the other
        // notifications here.
        pal::runtime::EventLoop::CallbackScope scope;
        app->OnForeground();
    }
}

void AppHarness::Background()
{
    if (Application* app = AppRuntime::Get().app) {
        pal::runtime::EventLoop::CallbackScope scope;
        app->OnBackground();
    }
}

void AppHarness::LowMemory()
{
    if (Application* app = AppRuntime::Get().app) {
        pal::runtime::EventLoop::CallbackScope scope;
        app->OnLowMemory();
    }
}

void AppHarness::Battery(pal::app::BatteryLevel level)
{
    if (Application* app = AppRuntime::Get().app) {
        pal::runtime::EventLoop::CallbackScope scope;
        app->OnBatteryLevelChanged(level);
    }
}

void AppHarness::End()
{
    // The check makes a second End harmless once the pointer has been cleared.
    if (AppRuntime::Get().app != nullptr) {
        AppRuntime::Get().Finish(true);
    }
}

}  // namespace pal::test::ui
