/*
 * Runs an application from its factory call to its end and gives it access to the shared runtime
 * state. Execute prepares that state, creates the application and its frame, and calls the
 * start-up callbacks. It then either hands the loop back to the harness or runs it until it quits.
 * User events and termination are posted to the loop, so they take effect after the calling code
 * has returned.
 */
#include "pal/app/Application.h"

#include "pal/app/AppRegistry.h"
#include "pal/app/AppResource.h"
#include "pal/base/collection/ArrayList.h"
#include "pal/runtime/EventLoop.h"
#include "pal/ui/controls/Frame.h"
#include "AppRuntime_p.h"

namespace pal::app {

using pal::base::String;
using pal::base::collection::ArrayList;
using pal::base::collection::IList;
using detail::AppRuntime;

namespace {

// Real time the harness lets start-up run before handing the loop back to the test.
constexpr long long START_UP_IDLE_LIMIT_MS = 10000;

std::vector<String> CopyTexts(const IList* pArguments)
{
    std::vector<String> texts;
    if (pArguments == nullptr) {
        return texts;
    }
    for (int i = 0; i < pArguments->GetCount(); ++i) {
        if (const auto* text = dynamic_cast<const String*>(pArguments->GetAt(i))) {
            texts.push_back(*text);
        } else {
            // An element that is not a String becomes an empty text, so later arguments keep their
            // positions.
            texts.push_back(String());
        }
    }
    return texts;
}

void DeleteList(IList* pList)
{
    if (pList != nullptr) {
        pList->RemoveAll(true);
        delete pList;
    }
}

}  // namespace

Application::Application() = default;
Application::~Application() = default;

result Application::Execute(ApplicationInstanceFactory pFactory, const IList* pArguments, unsigned long)
{
    AppRuntime& runtime = AppRuntime::Get();
    if (pFactory == nullptr) {
        return E_INVALID_ARG;
    }
    // One application at a time: a second Execute is refused until Finish has cleared the pointer.
    if (runtime.app != nullptr) {
        return E_INVALID_STATE;
    }
    auto& loop = pal::runtime::EventLoop::GetInstance();
    // Once set, the flag stays set for later runs, and virtual time alone is enough to set it.
    runtime.harness = runtime.harness || loop.IsVirtualTime();
    runtime.arguments = CopyTexts(pArguments);
    runtime.terminating = false;
    // A new object first, so that entries held in memory from an earlier run do not mix with what
    // Load reads.
    runtime.registry = AppRegistry();
    runtime.registry.Load();
    Application* app = pFactory();
    if (app == nullptr) {
        return E_OUT_OF_MEMORY;
    }
    // Application and frame are both in place before the first callback, so GetInstance and
    // GetAppFrame already work inside OnAppInitializing.
    runtime.app = app;
    runtime.frame = new pal::ui::controls::Frame();
    bool started = false;
    {
        pal::runtime::EventLoop::CallbackScope scope;
        started = app->OnAppInitializing(runtime.registry);
    }
    if (!started) {
        // Refused start-up ends the application at once; it never began, so it is not told it ends.
        runtime.frame->RemoveAllForms();
        delete runtime.frame;
        runtime.frame = nullptr;
        runtime.app = nullptr;
        delete app;
        return E_FAILURE;
    }
    {
        pal::runtime::EventLoop::CallbackScope scope;
        app->OnForeground();
    }
    // Under the harness the application is still alive when this returns; a later Finish ends it.
    if (runtime.harness) {
        loop.RunUntilIdle(START_UP_IDLE_LIMIT_MS);
        return E_SUCCESS;
    }
    loop.Run();
    if (runtime.app != nullptr) {
        runtime.Finish(true);  // the loop ended without Terminate (the window was closed)
    }
    return E_SUCCESS;
}

Application* Application::GetInstance() { return AppRuntime::Get().app; }

void Application::OnUserEventReceivedN(pal::base::RequestId, IList* pArgs) { DeleteList(pArgs); }

pal::ui::controls::Frame* Application::GetAppFrame() const { return AppRuntime::Get().frame; }

// Builds a new list with new texts on each call. The caller owns both and frees them with
// RemoveAll(true) and a delete.
IList* Application::GetAppArgumentListN() const
{
    auto* list = new ArrayList();
    list->Construct();
    for (const String& text : AppRuntime::Get().arguments) {
        list->Add(new String(text));
    }
    return list;
}

AppResource* Application::GetAppResource() const { return AppResource::GetInstance(); }

AppRegistry* Application::GetAppRegistry() const { return &AppRuntime::Get().registry; }

String Application::GetAppName() const { return String("Tolvo"); }

// The list passes to the event despite its const type: the receiver must delete it, as the default
// OnUserEventReceivedN does. The application is looked up when the event runs, since it may have
// ended after the post.
result Application::SendUserEvent(pal::base::RequestId requestId, const IList* pArgs)
{
    auto* list = const_cast<IList*>(pArgs);
    pal::runtime::EventLoop::GetInstance().Post([requestId, list]() {
        Application* app = AppRuntime::Get().app;
        if (app == nullptr) {
            DeleteList(list);  // the application is gone: nobody else owns the list
            return;
        }
        app->OnUserEventReceivedN(requestId, list);
    });
    return E_SUCCESS;
}

result Application::Terminate()
{
    AppRuntime& runtime = AppRuntime::Get();
    if (runtime.terminating) {
        return E_SUCCESS;
    }
    runtime.terminating = true;
    // Posted because Finish deletes the application, which may itself be the caller of Terminate.
    // The flag is tested again in case Finish has run in between.
    pal::runtime::EventLoop::GetInstance().Post([]() {
        if (AppRuntime::Get().terminating) {
            AppRuntime::Get().Finish(false);
        }
    });
    return E_SUCCESS;
}

}  // namespace pal::app
