#pragma once
// Runs the application under the test harness: Launch initialises it (OnAppInitializing,
// OnForeground, then runs until idle) and returns; the test then drives the loop and the device.
#include <string>
#include <vector>

#include "pal/app/Application.h"
#include "pal/base/Result.h"

namespace pal::test::ui {

class AppHarness {
public:
    [[nodiscard]] static result Launch(pal::app::Application::ApplicationInstanceFactory factory,
                                       const std::vector<std::string>& arguments);
    static bool IsRunning();
    // A second launch while running: the relaunch user event with the new arguments.
    [[nodiscard]] static bool Relaunch(const std::vector<std::string>& arguments);
    static void Foreground();
    static void Background();
    static void LowMemory();
    static void Battery(pal::app::BatteryLevel level);
    // The phone ends the application (forced) when it is still running; for the end of a test.
    static void End();
};

}  // namespace pal::test::ui
