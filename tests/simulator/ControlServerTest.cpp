// The control socket's commands that reach the application itself rather than a control by name: a
// footer item tapped by its index, and a relaunch with new launch arguments. A small application
// records what it hears.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ControlServer_p.h"
#include "PhoneDevice_p.h"
#include "pal/app/Application.h"
#include "pal/base/collection/IList.h"
#include "pal/test/TestDevice.h"
#include "pal/test/ui/AppHarness.h"
#include "pal/test/ui/Ui.h"
#include "pal/ui/IActionEventListener.h"
#include "pal/ui/controls/Footer.h"
#include "pal/ui/controls/FooterItem.h"
#include "pal/ui/controls/Form.h"
#include "pal/ui/controls/Frame.h"

namespace {

using pal::app::Application;
using pal::app::AppRegistry;
using pal::base::String;
using pal::base::collection::IList;
using pal::simulator::ControlServer;
using pal::simulator::PhoneDevice;
using pal::test::ui::AppHarness;

// Answers are searched for this fragment as text, so it must match the serialised JSON byte for
// byte, with no space after the colon.
constexpr const char* OK = "\"ok\":true";
constexpr const char* FAILED = "\"ok\":false";
constexpr int ACTION_FIRST = 1001;
constexpr int ACTION_DISABLED = 1002;

// Global because the framework builds the application through a static factory and the tests hold
// no pointer to it. The form and the application both append here, so the entries keep the order
// in which things were heard. The fixture clears it before each test.
std::vector<std::string> g_heard;

class RecordingForm : public pal::ui::controls::Form, public pal::ui::IActionEventListener {
public:
    void OnActionPerformed(const pal::ui::Control&, int actionId) override
    {
        g_heard.push_back("action " + std::to_string(actionId));
    }
};

class RecordingApp : public Application {
public:
    static Application* CreateInstance() { return new RecordingApp(); }

    // The form asks for a footer in its style flags before GetFooter is called, and the items are
    // in place before the form becomes the current one.
    bool OnAppInitializing(AppRegistry&) override
    {
        auto* form = new RecordingForm();
        form->Construct(pal::ui::controls::FORM_STYLE_INDICATOR | pal::ui::controls::FORM_STYLE_FOOTER);
        pal::ui::controls::Footer* footer = form->GetFooter();
        // Items take their index from the order of adding: action 1001 sits at index 0 and action
        // 1002 at index 1. The socket command speaks of indexes, the listener hears action ids.
        for (int action : {ACTION_FIRST, ACTION_DISABLED}) {
            pal::ui::controls::FooterItem item;
            item.Construct(action);
            item.SetText("Item " + std::to_string(action));
            footer->AddItem(item);
        }
        footer->SetItemEnabled(1, false);
        footer->AddActionEventListener(*form);
        GetAppFrame()->AddControl(*form);
        GetAppFrame()->SetCurrentForm(*form);
        return true;
    }
    bool OnAppTerminating(AppRegistry&, bool) override { return true; }
    // Records the event as its id followed by each text argument in brackets, such as "event 7 [a]
    // [b]"; elements that are not a String are skipped. The handler owns the list it is given, so
    // the texts are copied into the line before the elements and the list are freed. A null list
    // gives the bare id.
    void OnUserEventReceivedN(pal::base::RequestId id, IList* args) override
    {
        std::string line = "event " + std::to_string(id);
        for (int i = 0; args != nullptr && i < args->GetCount(); ++i) {
            if (const auto* text = dynamic_cast<const String*>(args->GetAt(i))) {
                line += " [" + text->ToStdString() + "]";
            }
        }
        g_heard.push_back(line);
        if (args != nullptr) {
            args->RemoveAll(true);
            delete args;
        }
    }
};

class ControlServerTest : public ::testing::Test {
protected:
    // The device is held by pointer so that it can be made in the body, after the widget
    // application exists.
    ControlServerTest()
    {
        pal::test::ui::EnsureWidgetApplication();
        m_device = std::make_unique<pal::test::TestDevice>();
        g_heard.clear();
    }
    // The launch is here and not in the constructor because a fatal ASSERT needs a function
    // returning void.
    void SetUp() override
    {
        ASSERT_EQ(pal::results::E_SUCCESS,
                  AppHarness::Launch(RecordingApp::CreateInstance, {"tolvo-client", "launch"}));
    }
    // The screen state is static and would leak into the next test if it stayed off. The
    // application ends before its device is dropped. After the relaunch test End runs a second
    // time here.
    ~ControlServerTest() override
    {
        PhoneDevice::SetScreenOn(true);
        AppHarness::End();
        m_device.reset();
    }

    std::unique_ptr<pal::test::TestDevice> m_device;
    ControlServer m_server{true};
};

TEST_F(ControlServerTest, FooterTapsTheItemAtTheIndexAndRefusesWhatCannotBeTapped)
{
    EXPECT_NE(std::string::npos, m_server.Handle(R"({"cmd":"footer","index":0})").find(OK));
    EXPECT_EQ(std::vector<std::string>{"action " + std::to_string(ACTION_FIRST)}, g_heard);

    // In order: no index, an index given as text, the disabled item, and an index past the two
    // items.
    const char* const REFUSED[] = {
        R"({"cmd":"footer"})",
        R"({"cmd":"footer","index":"0"})",
        R"({"cmd":"footer","index":1})",  // disabled
        R"({"cmd":"footer","index":7})",
    };
    for (const char* line : REFUSED) {
        const std::string answer = m_server.Handle(line);
        EXPECT_NE(std::string::npos, answer.find(FAILED)) << line << " -> " << answer;
        EXPECT_NE(std::string::npos, answer.find("\"error\":\"")) << line << " -> " << answer;
    }
    // This command succeeded at the top of the test, so the screen state alone accounts for the
    // refusal.
    PhoneDevice::SetScreenOn(false);
    EXPECT_NE(std::string::npos, m_server.Handle(R"({"cmd":"footer","index":0})").find("the screen is off"));
    EXPECT_EQ(1u, g_heard.size()) << "nothing refused reached the form";
}

TEST_F(ControlServerTest, RelaunchDeliversTheNewArgumentsAfterTheProgramName)
{
    EXPECT_NE(std::string::npos,
              m_server.Handle(R"({"cmd":"relaunch","args":["reason","15551234567"]})").find(OK));
    EXPECT_NE(std::string::npos, m_server.Handle(R"({"cmd":"relaunch"})").find(OK));
    const std::string relaunch = "event " + std::to_string(pal::app::APP_RELAUNCH_REQUEST_ID);
    // The first launch argument is kept as the program name and the new arguments replace the
    // rest: "launch" is gone from both events. Without args the event carries the program name
    // alone.
    EXPECT_EQ((std::vector<std::string>{relaunch + " [tolvo-client] [reason] [15551234567]",
                                        relaunch + " [tolvo-client]"}),
              g_heard);

    // One number among the texts refuses the whole command. The final count of 2 shows that
    // "reason" was not delivered on its own.
    const std::string refused = m_server.Handle(R"({"cmd":"relaunch","args":["reason",5]})");
    EXPECT_NE(std::string::npos, refused.find("relaunch args are texts")) << refused;
    AppHarness::End();
    const std::string ended = m_server.Handle(R"({"cmd":"relaunch","args":["reason"]})");
    EXPECT_NE(std::string::npos, ended.find("the application is not running")) << ended;
    EXPECT_EQ(2u, g_heard.size());
}

}  // namespace
