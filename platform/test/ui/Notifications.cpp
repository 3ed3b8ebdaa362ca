/*
 * Gives tests a view of the notifications and the badge that AppRuntime holds, and opens a
 * notification by relaunching the running application with that entry's launch arguments.
 */
#include "pal/test/ui/Notifications.h"

#include "pal/test/ui/AppHarness.h"
#include "AppRuntime_p.h"

namespace pal::test::ui {

using pal::app::detail::AppRuntime;

std::vector<Notifications::Record> Notifications::Journal()
{
    std::vector<Record> records;
    for (const auto& shown : AppRuntime::Get().notifications) {
        records.push_back({shown.text.ToStdString(), shown.badge, shown.launchArguments.ToStdString()});
    }
    return records;
}

int Notifications::Badge() { return AppRuntime::Get().badge; }

bool Notifications::Open(int index)
{
    const auto& notifications = AppRuntime::Get().notifications;
    if (index < 0 || index >= static_cast<int>(notifications.size()) || !AppHarness::IsRunning()) {
        return false;
    }
    // The program name leads the relaunch arguments; a fixed name fills in when the current list
    // is empty, so "notification" stays second and the launch arguments third.
    const std::string program = AppRuntime::Get().arguments.empty() ? std::string("tolvo")
                                                                    : AppRuntime::Get().arguments.front().ToStdString();
    return AppHarness::Relaunch({program, "notification", notifications[static_cast<size_t>(index)].launchArguments.ToStdString()});
}

}  // namespace pal::test::ui
