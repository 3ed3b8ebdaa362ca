/*
 * Records notifications and the badge number in the shared runtime, where they can be read back.
 * Every Notify form is refused until Construct has been called, whereas GetBadgeNumber works
 * without it.
 */
#include "pal/app/NotificationManager.h"

#include "AppRuntime_p.h"

namespace pal::app {

namespace {
constexpr int MAX_BADGE = 999;
}

result NotificationManager::Construct()
{
    m_constructed = true;
    return E_SUCCESS;
}

int NotificationManager::GetBadgeNumber() const { return detail::AppRuntime::Get().badge; }

result NotificationManager::Notify(int badgeNumber) { return Notify(pal::base::String(), badgeNumber, pal::base::String()); }

// Leaves the current badge as it is and marks the record with -1 to say so.
result NotificationManager::Notify(const pal::base::String& messageText)
{
    if (!m_constructed) {
        return E_INVALID_STATE;
    }
    detail::AppRuntime::Get().notifications.push_back({messageText, -1, pal::base::String()});
    return E_SUCCESS;
}

result NotificationManager::Notify(const pal::base::String& messageText, int badgeNumber)
{
    return Notify(messageText, badgeNumber, pal::base::String());
}

result NotificationManager::Notify(const pal::base::String& messageText, int badgeNumber,
                                   const pal::base::String& launchArguments)
{
    if (!m_constructed) {
        return E_INVALID_STATE;
    }
    // Checked before either write, so a refused number changes neither badge nor journal: 0 and
    // 999 pass, -1 and 1000 do not.
    if (badgeNumber < 0 || badgeNumber > MAX_BADGE) {
        return E_OUT_OF_RANGE;
    }
    auto& runtime = detail::AppRuntime::Get();
    runtime.badge = badgeNumber;
    runtime.notifications.push_back({messageText, badgeNumber, launchArguments});
    return E_SUCCESS;
}

}  // namespace pal::app
