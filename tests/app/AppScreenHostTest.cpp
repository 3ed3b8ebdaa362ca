// How the messaging engine reaches the screens: the navigator's current screen, looked up at each call.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/AppScreenHost.h"
#include "app/Tolvo.h"
#include "conversation/ConversationManager.h"
#include "conversation/MessageObject.h"
#include "pal/test/Clock.h"
#include "pal/test/ui/AppHarness.h"
#include "pal/test/ui/Ui.h"

using namespace apptest;
using pal::test::ui::AppHarness;

namespace {

class AppScreenHostTest : public AppFixture {
protected:
    void Launch()
    {
        // The engines and the screen factory must be in place before the application starts, since
        // it uses them while launching. With state 3 the first screen is FORM_HOME.
        m_engines.state = 3;
        AppEngines::Set(&m_engines);
        UseRecordingScreens();
        ASSERT_EQ(E_SUCCESS, AppHarness::Launch(Tolvo::CreateInstance, {"tolvo-client"}));
        ASSERT_TRUE(pal::test::RunUntilIdle());
    }
};

}  // namespace

TEST_F(AppScreenHostTest, RefreshReachesWhicheverScreenIsCurrent)
{
    Launch();
    AppScreenHost& host = AppScreenHost::Get();
    EXPECT_EQ(FORM_HOME, host.GetCurrentFormType());
    // The journal names screens by id: 7 is home and 19 is settings. The same host reference is
    // used across the navigation, so it has to ask for the current screen again at each call.
    host.RefreshCurrentScreen();
    EXPECT_EQ(1, CountOf("refresh 7"));

    ASSERT_EQ(E_SUCCESS, FormManager::GetInstance()->GoTo(FORM_SETTINGS, nullptr));
    EXPECT_EQ(FORM_SETTINGS, host.GetCurrentFormType());
    host.RefreshCurrentScreen();
    EXPECT_EQ(1, CountOf("refresh 19"));
    EXPECT_EQ(1, CountOf("refresh 7")) << "the screen below was refreshed too";
}

TEST_F(AppScreenHostTest, NotSentPopupIsShownOnceAtATimeAndDroppedWithTheEngine)
{
    Launch();
    AppScreenHost& host = AppScreenHost::Get();
    EXPECT_FALSE(host.IsNotSentPopupShown());

    MessageObject message;
    message.SetMessagePhoneNumber(L"34600111222");
    message.SetMessageType(MessageObject::MESSAGE_TYPE_OUTGOING_TEXT);
    message.SetMessageStatus(MessageObject::MESSAGE_STATUS_NOT_SENT);
    host.ShowNotSentPopup(message);
    // The queue is drained before asking, so the popup has had its chance to open.
    ASSERT_TRUE(pal::test::RunUntilIdle());
    EXPECT_TRUE(host.IsNotSentPopupShown());
    host.ShowNotSentPopup(message);  // replaces the first
    ASSERT_TRUE(pal::test::RunUntilIdle());
    EXPECT_TRUE(host.IsNotSentPopupShown());

    // No draining follows here: Reset must take the popup down before it returns, and one call is
    // enough although two popups were requested.
    host.Reset();
    EXPECT_FALSE(host.IsNotSentPopupShown());
}
