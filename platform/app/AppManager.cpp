/*
 * Hands out a new AppControl only for a provider and operation pair that has a handler registered;
 * otherwise the caller gets null, with E_OBJ_NOT_FOUND as the last result.
 */
#include "pal/app/AppManager.h"

#include <algorithm>

#include "AppRuntime_p.h"

namespace pal::app {

AppManager* AppManager::GetInstance()
{
    static AppManager* manager = new AppManager();
    return manager;
}

AppControl* AppManager::FindAppControlN(const pal::base::String& providerId, const pal::base::String& operationId)
{
    auto& runtime = detail::AppRuntime::Get();
    const auto key = std::make_pair(providerId.ToU16(), operationId.ToU16());
    if (runtime.appControlHandlers.count(key) == 0) {
        SetLastResult(E_OBJ_NOT_FOUND);
        return nullptr;
    }
    // Replaces an error left by an earlier call.
    SetLastResult(E_SUCCESS);
    return new AppControl(providerId, operationId);
}

}  // namespace pal::app
