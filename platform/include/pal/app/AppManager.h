#pragma once
// Finds the phone's application controls.
#include "pal/base/String.h"
#include "pal/app/AppControl.h"
#include "pal/app/AppControlTypes.h"

namespace pal::app {

class AppManager {
public:
    static AppManager* GetInstance();
    // A new control the caller deletes; null (E_OBJ_NOT_FOUND) when the phone has none for the pair.
    static AppControl* FindAppControlN(const pal::base::String& providerId, const pal::base::String& operationId);

private:
    AppManager() = default;
};

}  // namespace pal::app
