#pragma once
// The running application's state inside the layer: the application object, its frame, launch
// arguments and registry, whether it is ending, and the journals of what it asked the phone for.
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "pal/base/String.h"
#include "pal/app/AppRegistry.h"

namespace pal::ui::controls { class Frame; }

namespace pal::app {

class Application;

namespace detail {

struct AppControlCall {
    pal::base::String provider;
    pal::base::String operation;
    std::vector<pal::base::String> arguments;  // the texts of the argument list, in order
    bool withListener = false;
};

struct NotificationRecord {
    pal::base::String text;
    int badge = -1;  // -1 when the call set no badge
    pal::base::String launchArguments;
};

// The answer of a stand-in application: a result list (texts), or none for no callback.
struct AppControlAnswer {
    bool answers = false;
    std::vector<pal::base::String> results;
};
using AppControlHandler = std::function<AppControlAnswer(const std::vector<pal::base::String>& arguments)>;

class AppRuntime {
public:
    static AppRuntime& Get();

    Application* app = nullptr;
    pal::ui::controls::Frame* frame = nullptr;
    std::vector<pal::base::String> arguments;
    AppRegistry registry;
    bool terminating = false;
    bool harness = false;  // the test harness drives the loop

    std::vector<AppControlCall> appControlJournal;
    std::map<std::pair<std::u16string, std::u16string>, AppControlHandler> appControlHandlers;
    std::vector<std::pair<std::u16string, std::u16string>> removedAppControls;
    std::vector<NotificationRecord> notifications;
    int badge = 0;

    // Ends the application now: OnAppTerminating, then the frame's forms, then the application.
    void Finish(bool forced);
    // Back to the phone's defaults (stand-ins, journals); for a new test.
    void ResetStandIns();

private:
    AppRuntime();
};

}  // namespace detail
}  // namespace pal::app
