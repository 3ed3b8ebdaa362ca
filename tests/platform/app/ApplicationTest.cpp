// The application's life cycle under the harness: callback order, user events, termination,
// relaunch, the registry and the phone's applications.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Osp.h"
#include "pal/app/AppControl.h"
#include "pal/app/AppManager.h"
#include "pal/app/AppRegistry.h"
#include "pal/app/Application.h"
#include "pal/app/IAppControlEventListener.h"
#include "pal/base/Boolean.h"
#include "pal/base/collection/ArrayList.h"
#include "pal/system/DeviceModel.h"
#include "pal/test/Clock.h"
#include "pal/test/TestDevice.h"
#include "pal/test/ui/AppControls.h"
#include "pal/test/ui/AppHarness.h"
#include "pal/test/ui/Ui.h"
#include "pal/ui/controls/Form.h"
#include "pal/ui/controls/Frame.h"

using namespace pal::app;
using pal::base::String;
using pal::base::collection::ArrayList;
using pal::base::collection::IList;
using pal::result;
using pal::test::ui::AppControls;
using pal::test::ui::AppHarness;

namespace {

// Callbacks of the application and its form append here. It is global because both objects are
// gone by the time the finished sequence is compared. The fixture clears it before every test.
std::vector<std::string> g_calls;
// OnAppInitializing returns the negation of this flag, so it has to be set before Launch.
bool g_refuseStart = false;

// The static count rises with construction and falls with destruction, so zero after a test means
// no element leaked.
struct Counted : pal::base::Object {
    static inline int alive = 0;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
};

// Lets a test see the form's own shutdown, interleaved with the application's entries in the same
// log.
class ClosingForm : public pal::ui::controls::Form {
public:
    result OnTerminating() override
    {
        g_calls.push_back("form terminating");
        return E_SUCCESS;
    }
    ~ClosingForm() override { g_calls.push_back("form destroyed"); }
};

class TestApp : public Application {
public:
    static Application* CreateInstance() { return new TestApp(); }
    ~TestApp() override { g_calls.push_back("destroyed"); }

    // The form joins the frame before the return value is decided, so even a refused start has a
    // form that must be closed.
    bool OnAppInitializing(AppRegistry&) override
    {
        g_calls.push_back("initializing");
        auto* form = new ClosingForm();
        form->Construct(pal::ui::controls::FORM_STYLE_INDICATOR);
        GetAppFrame()->AddControl(*form);
        GetAppFrame()->SetCurrentForm(*form);
        return !g_refuseStart;
    }
    bool OnAppTerminating(AppRegistry&, bool forced) override
    {
        g_calls.push_back(std::string("terminating") + (forced ? " forced" : ""));
        return true;
    }
    void OnForeground() override { g_calls.push_back("foreground"); }
    void OnBackground() override { g_calls.push_back("background"); }
    void OnLowMemory() override { g_calls.push_back("low memory"); }
    // The level is logged as its number, so BATTERY_LOW appears as "battery 2".
    void OnBatteryLevelChanged(BatteryLevel level) override { g_calls.push_back("battery " + std::to_string(level)); }
    // Takes ownership of args, which may be null. It writes one line with the id and any String
    // elements, then reacts to two special ids: 1 sends another event and 9 ends the application.
    void OnUserEventReceivedN(pal::base::RequestId id, IList* args) override
    {
        std::string line = "event " + std::to_string(id);
        if (args != nullptr) {
            for (int i = 0; i < args->GetCount(); ++i) {
                // An element that is not a String, such as Counted, is left out of the line
                // instead of being misread.
                if (auto* text = dynamic_cast<String*>(args->GetAt(i))) {
                    line += " " + text->ToStdString();
                }
            }
        }
        g_calls.push_back(line);
        if (id == 1) {
            // Sent from inside a handler: it must wait for this one to return.
            SendUserEvent(3, nullptr);
            g_calls.push_back("event 1 returns");
        }
        if (id == 9) {
            // The second call must have no effect of its own: the life cycle test expects a single
            // "terminating" entry.
            Terminate();
            Terminate();
        }
        if (args != nullptr) {
            // The elements go first, because deleting an ArrayList does not delete what it holds.
            args->RemoveAll(true);
            delete args;
        }
    }
};

class ApplicationTest : public ::testing::Test {
protected:
    ApplicationTest()
    {
        pal::test::ui::EnsureWidgetApplication();
        m_device = std::make_unique<pal::test::TestDevice>();
        // The globals outlive a single test, so leftovers from the previous one would otherwise
        // show up in the comparisons.
        g_calls.clear();
        g_refuseStart = false;
        AppControls::Reset();
    }
    ~ApplicationTest() override
    {
        // Some tests leave their application running. It is ended here while the simulated device
        // still exists, and only then is the device released.
        AppHarness::End();
        m_device.reset();
    }
    std::unique_ptr<pal::test::TestDevice> m_device;
};

TEST_F(ApplicationTest, TheLifeCycleRunsInOrderAndEndsOnceAfterTerminate)
{
    ASSERT_EQ(E_SUCCESS, AppHarness::Launch(TestApp::CreateInstance, {"tolvo", "launch", "5551234"}));
    ASSERT_NE(nullptr, Application::GetInstance());
    AppHarness::Background();
    AppHarness::Foreground();
    AppHarness::LowMemory();
    AppHarness::Battery(BATTERY_LOW);
    Application::GetInstance()->SendUserEvent(9, nullptr);  // its handler calls Terminate twice
    // The last entry is still the battery one, which shows that SendUserEvent only queued event 9.
    EXPECT_EQ("battery 2", g_calls.back()) << "nothing is delivered inside the caller";
    // Running the loop delivers event 9, and the termination its handler asks for follows once
    // that handler has been logged.
    ASSERT_TRUE(pal::test::RunUntilIdle());
    EXPECT_EQ((std::vector<std::string>{"initializing", "foreground", "background", "foreground", "low memory",
                                        "battery 2", "event 9", "terminating", "form terminating", "form destroyed",
                                        "destroyed"}),
              g_calls);
    EXPECT_EQ(nullptr, Application::GetInstance());
    EXPECT_FALSE(AppHarness::IsRunning());
}

TEST_F(ApplicationTest, UserEventsArriveInOrderAndNeverInsideAnotherHandler)
{
    ASSERT_EQ(E_SUCCESS, AppHarness::Launch(TestApp::CreateInstance, {"tolvo"}));
    // Drops the start-up entries so that the comparison below covers events alone.
    g_calls.clear();
    Application* app = Application::GetInstance();
    auto* list = new ArrayList();
    list->Add(new String("x"));
    // Events 1 and 2 are queued first. While 1 is handled it queues 3, which lands behind 2, so
    // the order is 1, its return, 2 and then 3.
    app->SendUserEvent(1, nullptr);
    app->SendUserEvent(2, list);
    ASSERT_TRUE(pal::test::RunUntilIdle());
    EXPECT_EQ((std::vector<std::string>{"event 1", "event 1 returns", "event 2 x", "event 3"}), g_calls);
}

TEST_F(ApplicationTest, AnEventLeftWhenTheApplicationEndsIsDroppedWithItsList)
{
    ASSERT_EQ(E_SUCCESS, AppHarness::Launch(TestApp::CreateInstance, {"tolvo"}));
    Application* app = Application::GetInstance();
    // Terminate only requests the end. The object is still alive for the SendUserEvent below and
    // goes away when the loop runs.
    app->Terminate();
    auto* list = new ArrayList();
    list->Add(new Counted());
    app->SendUserEvent(5, list);
    ASSERT_TRUE(pal::test::RunUntilIdle());
    // The test itself deletes neither the list nor its element, so dropping the event has to
    // release both.
    EXPECT_EQ(0, Counted::alive);
    EXPECT_EQ(std::string("destroyed"), g_calls.back());
}

TEST_F(ApplicationTest, ARefusedStartEndsAtOnceWithoutTerminating)
{
    g_refuseStart = true;
    EXPECT_NE(E_SUCCESS, AppHarness::Launch(TestApp::CreateInstance, {"tolvo"}));
    // A refusal skips both "foreground" and the application's "terminating", yet the form is still
    // closed and destroyed. All of it happens inside Launch, since the loop is not run here.
    EXPECT_EQ((std::vector<std::string>{"initializing", "form terminating", "form destroyed", "destroyed"}), g_calls);
    EXPECT_EQ(nullptr, Application::GetInstance());
}

TEST_F(ApplicationTest, ArgumentsAreCopiedAndARelaunchBringsTheNewOnes)
{
    ASSERT_EQ(E_SUCCESS, AppHarness::Launch(TestApp::CreateInstance, {"tolvo", "launch", "5551234"}));
    // The caller owns this list and its elements, hence the RemoveAll(true) and delete below.
    IList* args = Application::GetInstance()->GetAppArgumentListN();
    ASSERT_EQ(3, args->GetCount());
    EXPECT_EQ(String("5551234"), *static_cast<String*>(args->GetAt(2)));
    args->RemoveAll(true);
    delete args;

    g_calls.clear();
    // The running instance is kept: the new arguments reach it as a user event with the reserved
    // id, and no second "initializing" is logged.
    ASSERT_TRUE(AppHarness::Relaunch({"tolvo", "notification", "5559876"}));
    ASSERT_TRUE(pal::test::RunUntilIdle());
    EXPECT_EQ(std::vector<std::string>{"event " + std::to_string(APP_RELAUNCH_REQUEST_ID) + " tolvo notification 5559876"},
              g_calls);
}

TEST_F(ApplicationTest, TheRegistryKeepsItsValuesAcrossRuns)
{
    {
        // The inner scope destroys this registry before the next one is created, so the values
        // read later can only come from what Save stored.
        AppRegistry registry;
        EXPECT_EQ(E_SUCCESS, registry.Add("FacebookIsLogged", 1));
        // A refused Add must leave the first value alone; the 1 read back below confirms it.
        EXPECT_EQ(E_ALREADY_EXIST, registry.Add("FacebookIsLogged", 0));
        // Set changes existing keys only. It must not create the key either, which the last Get
        // checks.
        EXPECT_EQ(E_OBJ_NOT_FOUND, registry.Set("FacebookLogout", 1));
        // The tab and newline would expose a storage format that uses them as separators without
        // escaping them.
        EXPECT_EQ(E_SUCCESS, registry.Add("Name", String("a\tb\nc")));
        EXPECT_EQ(E_SUCCESS, registry.Save());
    }
    AppRegistry again;
    ASSERT_EQ(E_SUCCESS, again.Load());
    int logged = 0;
    EXPECT_EQ(E_SUCCESS, again.Get("FacebookIsLogged", logged));
    EXPECT_EQ(1, logged);
    String name;
    EXPECT_EQ(E_SUCCESS, again.Get("Name", name));
    EXPECT_EQ(String("a\tb\nc"), name);
    // A failed Get must not touch its output, so 42 has to survive.
    int missing = 42;
    EXPECT_EQ(E_OBJ_NOT_FOUND, again.Get("FacebookLogout", missing));
    EXPECT_EQ(42, missing);
}

// Flattens each answer into one line: provider, operation, then the results separated by spaces. A
// null result list adds nothing.
struct AnswerRecorder : IAppControlEventListener {
    std::vector<std::string> answers;
    void OnAppControlCompleted(const String& provider, const String& operation, const IList* results) override
    {
        std::string line = provider.ToStdString() + " " + operation.ToStdString();
        for (int i = 0; results != nullptr && i < results->GetCount(); ++i) {
            line += " " + static_cast<const String*>(results->GetAt(i))->ToStdString();
        }
        answers.push_back(line);
    }
};

TEST_F(ApplicationTest, ThePhonesApplicationsAnswerLaterAndAreJournalled)
{
    // Declared before the controls, so it is destroyed after them and stays valid for every answer
    // they deliver.
    AnswerRecorder recorder;
    std::unique_ptr<AppControl> settings(
        AppManager::FindAppControlN(APPCONTROL_PROVIDER_SETTINGS, APPCONTROL_OPERATION_CONFIGURE));
    ASSERT_NE(nullptr, settings);
    // The starting state is read instead of assumed, because the test only needs to see that the
    // setting flipped.
    const bool gpsBefore = pal::system::DeviceModel::GetInstance().IsGpsEnabled();
    ArrayList args;
    args.Add(new String("category:Location"));
    ASSERT_EQ(E_SUCCESS, settings->Start(&args, &recorder));
    // The arguments are deleted before the answer arrives, yet it still contains
    // "category:Location", so Start must have copied what it needs.
    args.RemoveAll(true);
    EXPECT_TRUE(recorder.answers.empty()) << "never inside Start";
    ASSERT_TRUE(pal::test::RunUntilIdle());
    EXPECT_EQ(std::vector<std::string>{"osp.appcontrol.provider.settings osp.appcontrol.operation.configure Succeeded "
                                       "category:Location GPSEnabled"},
              recorder.answers);
    EXPECT_NE(gpsBefore, pal::system::DeviceModel::GetInstance().IsGpsEnabled());

    std::unique_ptr<AppControl> composer(AppManager::FindAppControlN(APPCONTROL_PROVIDER_MESSAGE, APPCONTROL_OPERATION_COMPOSE));
    ArrayList sms;
    sms.Add(new String("to:5551234"));
    sms.Add(new String("text:Join me"));
    ASSERT_EQ(E_SUCCESS, composer->Start(&sms, &recorder));
    sms.RemoveAll(true);
    ASSERT_TRUE(pal::test::RunUntilIdle());
    // The single answer is the earlier one from the settings control.
    EXPECT_EQ(1u, recorder.answers.size()) << "a composer answers nothing";
    const auto journal = AppControls::Journal();
    // Both starts are journalled in order: index 0 is settings and index 1 the composer. The size
    // is asserted first so that journal[1] exists.
    ASSERT_EQ(2u, journal.size());
    EXPECT_EQ((std::vector<std::string>{"to:5551234", "text:Join me"}), journal[1].arguments);

    AppControls::Remove("osp.appcontrol.provider.camera", "osp.appcontrol.operation.capture");
    EXPECT_EQ(nullptr, AppManager::FindAppControlN(APPCONTROL_PROVIDER_CAMERA, APPCONTROL_OPERATION_CAPTURE));
    // Replaces the answer for picking a contact. The strings returned become the result list, so
    // the recorder's line ends in "Canceled".
    AppControls::Register("osp.appcontrol.provider.contact", "osp.appcontrol.operation.pick",
                          [](const std::vector<std::string>&) {
                              return std::optional<std::vector<std::string>>({"Canceled"});
                          });
    std::unique_ptr<AppControl> picker(AppManager::FindAppControlN(APPCONTROL_PROVIDER_CONTACT, APPCONTROL_OPERATION_PICK));
    // Null stands for no arguments and must be accepted.
    ASSERT_EQ(E_SUCCESS, picker->Start(nullptr, &recorder));
    ASSERT_TRUE(pal::test::RunUntilIdle());
    EXPECT_EQ("osp.appcontrol.provider.contact osp.appcontrol.operation.pick Canceled", recorder.answers.back());
}

}  // namespace
