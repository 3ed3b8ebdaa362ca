/*
 * Answers app control requests in place of another application. Start looks up the handler
 * registered for the provider and operation pair and journals the call. With a listener it also
 * posts a task to the event loop, which runs the handler and passes its answer on.
 */
#include "pal/app/AppControl.h"

#include "pal/app/IAppControlEventListener.h"
#include "pal/base/collection/ArrayList.h"
#include "pal/runtime/EventLoop.h"
#include "AppRuntime_p.h"

namespace pal::app {

using pal::base::String;

AppControl::AppControl(const String& provider, const String& operation) : m_provider(provider), m_operation(operation) {}

AppControl::~AppControl() = default;

result AppControl::Start(const pal::base::collection::IList* pDataList, IAppControlEventListener* pListener)
{
    auto& runtime = detail::AppRuntime::Get();
    const auto key = std::make_pair(m_provider.ToU16(), m_operation.ToU16());
    auto handler = runtime.appControlHandlers.find(key);
    if (handler == runtime.appControlHandlers.end()) {
        return E_OBJ_NOT_FOUND;
    }
    detail::AppControlCall call;
    call.provider = m_provider;
    call.operation = m_operation;
    call.withListener = pListener != nullptr;
    if (pDataList != nullptr) {
        for (int i = 0; i < pDataList->GetCount(); ++i) {
            const auto* text = dynamic_cast<const String*>(pDataList->GetAt(i));
            // An item that is not a String becomes an empty one, so later arguments keep their
            // positions.
            call.arguments.push_back(text != nullptr ? *text : String());
        }
    }
    runtime.appControlJournal.push_back(call);
    if (pListener == nullptr) {
        return E_SUCCESS;
    }
    // The phone's application answers later, never inside Start.
    detail::AppControlHandler answer = handler->second;
    // The task holds copies, so it no longer needs this AppControl; pListener is a bare pointer
    // and must live until the task has run.
    const String provider = m_provider;
    const String operation = m_operation;
    const std::vector<String> arguments = call.arguments;
    pal::runtime::EventLoop::GetInstance().Post([answer, provider, operation, arguments, pListener]() {
        const detail::AppControlAnswer outcome = answer(arguments);
        if (!outcome.answers) {
            return;
        }
        pal::base::collection::ArrayList results;
        results.Construct();
        for (const String& text : outcome.results) {
            results.Add(new String(text));
        }
        pListener->OnAppControlCompleted(provider, operation, &results);
        // The strings are freed once the callback returns, so a listener has to copy what it
        // keeps.
        results.RemoveAll(true);
    });
    return E_SUCCESS;
}

// Cancels nothing: an answer already posted still arrives.
result AppControl::Stop() { return E_SUCCESS; }

}  // namespace pal::app
