#pragma once
// The phone's notification area and the application icon's badge. Each notification is recorded
// by the device model; opening one launches the application with [program, "notification",
// launchArguments] (while running: a relaunch user event).
#include "pal/base/Result.h"
#include "pal/base/String.h"

namespace pal::app {

class NotificationManager {
public:
    NotificationManager() = default;
    result Construct();
    int GetBadgeNumber() const;
    result Notify(int badgeNumber);
    result Notify(const pal::base::String& messageText);
    result Notify(const pal::base::String& messageText, int badgeNumber);
    result Notify(const pal::base::String& messageText, int badgeNumber, const pal::base::String& launchArguments);

private:
    bool m_constructed = false;
};

}  // namespace pal::app
