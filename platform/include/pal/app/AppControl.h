#pragma once
// A started phone application (composer, camera, picker, contacts, settings). Start returns at once;
// when a listener is given, its OnAppControlCompleted follows later on the loop with the results.
// Start copies the argument list, so the caller may delete it right after.
#include "pal/base/Object.h"
#include "pal/base/Result.h"
#include "pal/base/String.h"

namespace pal::base::collection { class IList; }

namespace pal::app {

class IAppControlEventListener;

class AppControl : public pal::base::Object {
public:
    ~AppControl() override;
    result Start(const pal::base::collection::IList* pDataList, IAppControlEventListener* pListener);
    result Stop();
    pal::base::String GetProviderId() const { return m_provider; }
    pal::base::String GetOperationId() const { return m_operation; }

private:
    friend class AppManager;
    AppControl(const pal::base::String& provider, const pal::base::String& operation);
    pal::base::String m_provider;
    pal::base::String m_operation;
};

}  // namespace pal::app
