#pragma once
// The application object and its life cycle, all on the loop's one thread.
//
// Order: Execute creates the application through the factory, copies the launch arguments, calls
// OnAppInitializing (false ends the application at once, without OnAppTerminating), then
// OnForeground; then OnBackground/OnForeground, OnLowMemory, OnBatteryLevelChanged and
// OnUserEventReceivedN as they happen; and once, at the end, OnAppTerminating, after which the frame
// removes its forms (each OnTerminating, then destroyed) and the application is deleted.
//
// - SendUserEvent queues the event; it is delivered after the current callback returns, FIFO, never
//   re-entrantly. The receiver owns the list (elements included).
// - A launch while the application runs (a notification opened, a second start) reaches
//   OnUserEventReceivedN with APP_RELAUNCH_REQUEST_ID and the new launch-argument list.
// - Terminate is asynchronous and idempotent: OnAppTerminating(registry, false) follows once.
// - Under the test harness Execute initialises (OnAppInitializing, OnForeground), runs until idle
//   and returns; the harness then drives the loop and ends the application.
#include "pal/base/Object.h"
#include "pal/base/Result.h"
#include "pal/base/String.h"
#include "pal/ui/Control.h"

namespace pal::base::collection { class IList; }
namespace pal::ui::controls { class Frame; }

namespace pal::app {

class AppRegistry;
class AppResource;

enum BatteryLevel {
    BATTERY_FULL = 0,
    BATTERY_HIGH = 1,
    BATTERY_LOW = 2,
    BATTERY_CRITICAL = 3,
    BATTERY_EMPTY = 4,
};

inline constexpr pal::base::RequestId APP_RELAUNCH_REQUEST_ID = 0x7FFF0001;

// The application attribute the client starts with.
inline constexpr unsigned long APP_ATTRIBUTE_NONE = 0;
inline constexpr unsigned long APP_ATTRIBUTE_DEFAULT = 1;

class Application : public pal::base::Object {
public:
    typedef Application* (*ApplicationInstanceFactory)();

    Application();
    ~Application() override;

    // The real client: returns when the application has ended, with E_SUCCESS or the failure.
    static result Execute(ApplicationInstanceFactory pFactory, const pal::base::collection::IList* pArguments,
                          unsigned long attribute = APP_ATTRIBUTE_DEFAULT);
    static Application* GetInstance();

    virtual bool OnAppInitializing(AppRegistry& appRegistry) = 0;
    virtual bool OnAppTerminating(AppRegistry& appRegistry, bool forcedTermination = false) = 0;
    virtual void OnForeground() {}
    virtual void OnBackground() {}
    virtual void OnLowMemory() {}
    virtual void OnBatteryLevelChanged(BatteryLevel) {}
    // Default: deletes the list and its elements.
    virtual void OnUserEventReceivedN(pal::base::RequestId requestId, pal::base::collection::IList* pArgs);

    pal::ui::controls::Frame* GetAppFrame() const;
    // A new list of new Strings (the launch arguments); the caller deletes both.
    pal::base::collection::IList* GetAppArgumentListN() const;
    AppResource* GetAppResource() const;
    AppRegistry* GetAppRegistry() const;
    pal::base::String GetAppName() const;
    result SendUserEvent(pal::base::RequestId requestId, const pal::base::collection::IList* pArgs);
    result Terminate();

private:
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
};

}  // namespace pal::app
