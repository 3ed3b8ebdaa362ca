#pragma once
// The answer of an application control, delivered later on the loop (never inside Start). The
// result list belongs to the layer and is valid only during the call.
#include "pal/base/String.h"

namespace pal::base::collection { class IList; }

namespace pal::app {

class IAppControlEventListener {
public:
    virtual ~IAppControlEventListener() = default;
    virtual void OnAppControlCompleted(const pal::base::String& providerId, const pal::base::String& operationId,
                                       const pal::base::collection::IList* pResultList) = 0;
};

}  // namespace pal::app
