// The application object: first screen, launch and relaunch arguments, the streaming user events
// and the tear-down order.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/AppUserEvent.h"
#include "app/Tolvo.h"
#include "common/FormManager.h"
#include "conversation/ConversationManager.h"
#include "network/UrlMaker.h"
#include "common/TolvoConfiguration.h"
#include "pal/app/Application.h"
#include "pal/base/Boolean.h"
#include "pal/base/collection/ArrayList.h"
#include "pal/test/Clock.h"
#include "pal/test/ui/AppHarness.h"
#include "pal/test/ui/Ui.h"

using namespace apptest;
using Osp::Base::String;
using Osp::Base::Collection::ArrayList;
using Osp::Base::Collection::IList;
using pal::test::ui::AppHarness;
using pal::test::ui::Ui;

namespace {

// Journal entries of one complete tear-down, in the required order. "save account 0" carries the
// registration state at that moment, so a test that ends the application while registered first
// sets the engine state to 0, or the entry would not match.
const std::vector<std::string> TEAR_DOWN = {
    "reset badge", "save notifications", "destroy notifications", "destroy conversations",
    "save account 0", "destroy contacts", "destroy network"};

class TolvoTest : public AppFixture {
protected:
    // The engines must be set before Launch, since the application uses them while starting.
    // Running until idle lets queued events, such as the start of streaming, finish before a test
    // looks at the journal.
    void LaunchWith(const std::vector<std::string>& arguments)
    {
        AppEngines::Set(&m_engines);
        UseRecordingScreens();
        ASSERT_EQ(E_SUCCESS, AppHarness::Launch(Tolvo::CreateInstance, arguments));
        ASSERT_TRUE(pal::test::RunUntilIdle());
    }

    // The event is handled from the queue and not inside SendUserEvent, so its effects can be
    // checked only after the loop has run idle.
    void Send(long id, IList* args = nullptr)
    {
        ASSERT_EQ(E_SUCCESS, Osp::App::Application::GetInstance()->SendUserEvent(id, args));
        ASSERT_TRUE(pal::test::RunUntilIdle());
    }

    // Wraps the flag that the finish and delete events read from their first argument. Leaving the
    // list out stands for the case without true.
    static IList* BooleanList(bool value)
    {
        auto* list = new ArrayList();
        list->Construct();
        list->Add(new Osp::Base::Boolean(value));
        return list;
    }

    // The tear-down calls of the journal, in order.
    static std::vector<std::string> TearDownCalls()
    {
        // Repeated steps are kept, so a second tear-down makes the result longer than TEAR_DOWN
        // and the comparison fails. Entries must match exactly: "save account 3" is not picked up.
        std::vector<std::string> calls;
        for (const std::string& entry : Journal()) {
            for (const std::string& step : TEAR_DOWN) {
                if (entry == step) {
                    calls.push_back(entry);
                }
            }
        }
        return calls;
    }
};

class FirstScreen : public TolvoTest, public ::testing::WithParamInterface<std::pair<int, long>> {};

// No engines are set here, so the state comes from the seeded account file through the real ones.
// The queue is not run either: the first screen must already be there when Launch returns.
TEST_P(FirstScreen, FollowsTheStoredRegistrationState)
{
    const auto [state, screen] = GetParam();
    SeedAccountFile(state);
    ASSERT_EQ(E_SUCCESS, AppHarness::Launch(Tolvo::CreateInstance, {"tolvo"}));
    EXPECT_EQ(std::vector<long>({screen}), Stack());
    EXPECT_EQ(screen, FormManager::GetInstance()->GetCurrentFormType());
}

// Pairs of stored state and screen number: 0 gives the welcome screen 9, 1 gives 17, 2 gives 1,
// and 3, fully registered, gives the home screen 7.
INSTANTIATE_TEST_SUITE_P(States, FirstScreen,
                         ::testing::Values(std::make_pair(0, 9L), std::make_pair(1, 17L), std::make_pair(2, 1L),
                                           std::make_pair(3, 7L)));

// One launch and all it should cause. stack runs from the bottom screen to the top one, so {7, 2}
// is a conversation opened over the home screen.
struct LaunchRow {
    const char* name;
    int state;
    std::vector<std::string> arguments;
    std::vector<long> stack;
    std::vector<std::string> lookups;  // push handler and contact look-ups, in order
    std::string conversation;           // the conversation screen's activation, "" for none
    bool streams;
};

void PrintTo(const LaunchRow& row, std::ostream* os) { *os << row.name; }

// A number is looked up only in state 3 and without a leading plus. An unknown number leaves the
// home screen alone at launch, whereas the same number in a relaunch opens a conversation, as a
// later test shows. The row in state 1 expects neither look-up nor stream.
const std::vector<LaunchRow> LAUNCH_ROWS = {
    {"NoArgument", 3, {"tolvo"}, {7}, {}, "", true},
    {"KnownNumberOpensItsConversation", 3, {"tolvo", "notification", "5551234"}, {7, 2}, {"look up 5551234"},
     "activate 2 [42,Ann,5551234]", true},
    {"UnknownNumberStaysHome", 3, {"tolvo", "notification", "5559999"}, {7}, {"look up 5559999"}, "", true},
    {"PushTextGoesToThePushHandler", 3, {"tolvo", "push", "message_received"}, {7}, {"push message_received"}, "",
     true},
    {"LeadingPlusIsIgnored", 3, {"tolvo", "notification", "+123"}, {7}, {}, "", true},
    {"ArgumentsAreNotReadBeforeActivation", 1, {"tolvo", "notification", "5551234"}, {17}, {}, "", false},
};

class LaunchArguments : public TolvoTest, public ::testing::WithParamInterface<LaunchRow> {};

TEST_P(LaunchArguments, DecideTheScreens)
{
    const LaunchRow& row = GetParam();
    m_engines.state = row.state;
    m_engines.knownNumbers = {"5551234"};
    LaunchWith(row.arguments);
    EXPECT_EQ(row.stack, Stack());
    // Look-ups are put first and push texts after them, whatever their order in the journal. That
    // is enough here because no row expects more than one entry.
    std::vector<std::string> lookups = JournalOf("look up ");
    for (const std::string& push : JournalOf("push ")) {
        lookups.push_back(push);
    }
    EXPECT_EQ(row.lookups, lookups);
    const std::vector<std::string> conversation = JournalOf("activate 2");
    // Only the first activation is compared; a row without a conversation expects the empty
    // string.
    EXPECT_EQ(row.conversation, conversation.empty() ? "" : conversation.front());
    EXPECT_EQ(row.streams ? 1 : 0, CountOf("connect stream"));
}

INSTANTIATE_TEST_SUITE_P(Rows, LaunchArguments, ::testing::ValuesIn(LAUNCH_ROWS),
                         [](const ::testing::TestParamInfo<LaunchRow>& info) { return std::string(info.param.name); });

// With no contact to supply them, the conversation gets the generated id 9000000007, and the
// number serves as both display name and phone number.
TEST_F(TolvoTest, RelaunchWithAnUnknownNumberOpensAConversationKeyedByTheGeneratedId)
{
    LaunchWith({"tolvo"});
    Journal().clear();
    ASSERT_TRUE(AppHarness::Relaunch({"tolvo", "notification", "5559999"}));
    ASSERT_TRUE(pal::test::RunUntilIdle());
    EXPECT_EQ(std::vector<long>({7, 2}), Stack());
    EXPECT_EQ(std::vector<std::string>({"activate 2 [9000000007,5559999,5559999]"}), JournalOf("activate 2"));
}

TEST_F(TolvoTest, RelaunchWhileTheConversationIsShownReactivatesItInPlace)
{
    m_engines.knownNumbers = {"5551234"};
    LaunchWith({"tolvo", "notification", "5551234"});
    ASSERT_EQ(std::vector<long>({7, 2}), Stack());
    Journal().clear();
    ASSERT_TRUE(AppHarness::Relaunch({"tolvo", "notification", "5557777"}));
    ASSERT_TRUE(pal::test::RunUntilIdle());
    EXPECT_EQ(std::vector<long>({7, 2}), Stack());
    // The whole journal is compared, so nothing but the look-up and the new activation may happen:
    // no second stream, no poll and no other screen being activated.
    EXPECT_EQ(std::vector<std::string>({"look up 5557777", "activate 2 [9000000007,5557777,5557777]"}), Journal());
}

// The state is read at each relaunch, not remembered from the start. In state 2 the number is
// dropped without a look-up; after the engine moves to 3 the push text is delivered, though screen
// 1 is still the one shown.
TEST_F(TolvoTest, RelaunchIsIgnoredBeforeActivationAndPushTextsGoToTheHandler)
{
    m_engines.state = 2;
    LaunchWith({"tolvo"});
    ASSERT_TRUE(AppHarness::Relaunch({"tolvo", "notification", "5551234"}));
    ASSERT_TRUE(pal::test::RunUntilIdle());
    EXPECT_EQ(std::vector<long>({1}), Stack());
    EXPECT_TRUE(JournalOf("look up").empty());

    m_engines.state = 3;
    ASSERT_TRUE(AppHarness::Relaunch({"tolvo", "push", "registered_number"}));
    ASSERT_TRUE(pal::test::RunUntilIdle());
    EXPECT_EQ(std::vector<std::string>({"push registered_number"}), JournalOf("push"));
    EXPECT_EQ(std::vector<long>({1}), Stack());
}

// The launch itself starts the stream and raises the number to 2. The event raises it to 3 but
// finds the stream connected, so the single poll in the journal belongs to this second start.
TEST_F(TolvoTest, SecondStartOnlyPollsAndEveryStartRaisesTheGenerationNumber)
{
    LaunchWith({"tolvo"});
    EXPECT_EQ(String("2"), TolvoConfiguration::GetInstance()->GetAttributeValue(CONFIGURATION_GENNUM));
    Send(START_STREAMING);
    EXPECT_EQ(1, CountOf("connect stream"));
    EXPECT_EQ(1, CountOf("poll"));
    EXPECT_EQ(String("3"), TolvoConfiguration::GetInstance()->GetAttributeValue(CONFIGURATION_GENNUM));
}

// The text "x" is taken as 1 and then raised, which gives the same "2" as a launch with no stored
// value.
TEST_F(TolvoTest, AnUnparsableGenerationNumberCountsAsOne)
{
    AppEngines::Set(&m_engines);
    ASSERT_EQ(E_SUCCESS, TolvoConfiguration::GetInstance()->SetAttributeValue(CONFIGURATION_GENNUM, String("x")));
    LaunchWith({"tolvo"});
    EXPECT_EQ(String("2"), TolvoConfiguration::GetInstance()->GetAttributeValue(CONFIGURATION_GENNUM));
}

TEST_F(TolvoTest, FinishSharesTheAddressBookFirstWhenAsked)
{
    LaunchWith({"tolvo"});
    Journal().clear();
    Send(FINISH_STREAMING, BooleanList(true));
    Send(FINISH_STREAMING);
    // The event with true gives the first two entries and the one without a list gives just the
    // last poll. Sharing must come before its poll.
    EXPECT_EQ(std::vector<std::string>({"share address book", "poll", "poll"}), Journal());
}

TEST_F(TolvoTest, DeleteWithTrueTerminatesAndTearsDownOnceInOrder)
{
    LaunchWith({"tolvo"});
    Journal().clear();
    Send(DELETE_STREAMING, BooleanList(true));
    EXPECT_FALSE(AppHarness::IsRunning());
    EXPECT_EQ(0, m_engines.state);
    std::vector<std::string> expected = {"delete stream", "state 0"};
    // The state is reset before any engine is destroyed; that is why the tear-down saves account
    // state 0 without the test setting it.
    EXPECT_EQ(expected, std::vector<std::string>(Journal().begin(), Journal().begin() + 2));
    EXPECT_EQ(TEAR_DOWN, TearDownCalls());
}

// Starts with a conversation on top of the home screen, so two screens that use the engines are
// open. Both must be replaced by screen 9 before the engines go, and ending the application later
// must not destroy them again.
TEST_F(TolvoTest, DeleteWithoutTrueLeavesEngineScreensThenTearsDownOnlyOnce)
{
    m_engines.knownNumbers = {"5551234"};
    LaunchWith({"tolvo", "notification", "5551234"});
    Journal().clear();
    Send(DELETE_STREAMING);
    EXPECT_TRUE(AppHarness::IsRunning());
    EXPECT_EQ(std::vector<long>({9}), Stack());
    EXPECT_EQ(TEAR_DOWN, TearDownCalls());
    // The welcome screen was shown before the first engine went away.
    auto shown = std::find(Journal().begin(), Journal().end(), "activate 9");
    auto first = std::find(Journal().begin(), Journal().end(), TEAR_DOWN.front());
    // If screen 9 had never been activated, shown would be the end of the journal and could not
    // lie before first, so the check covers that case as well.
    EXPECT_LT(shown, first);
    AppHarness::End();
    EXPECT_EQ(1, CountOf("destroy conversations"));
}

// After a tear-down that kept the process running, a new registration starts streaming again;
// what that run used is torn down (and saved) when the application ends.
TEST_F(TolvoTest, AStreamStartedAfterATearDownIsTornDownAtTheEnd)
{
    LaunchWith({"tolvo"});
    Send(DELETE_STREAMING);
    ASSERT_EQ(1, CountOf("destroy conversations"));
    // Plays the part of a new registration: the stream may start again only with the state back at
    // 3.
    m_engines.state = 3;
    Send(START_STREAMING);
    // Drops the entries of the first tear-down, so the checks below count only the second one.
    Journal().clear();
    m_engines.state = 0;
    AppHarness::End();
    EXPECT_EQ(TEAR_DOWN, TearDownCalls());
    EXPECT_EQ(1, CountOf("delete stream"));
}

// An ordinary end, with no delete event, must delete the stream and go through the same steps as
// the event does.
TEST_F(TolvoTest, TheEndOfTheApplicationTearsDownInOrder)
{
    LaunchWith({"tolvo"});
    Journal().clear();
    m_engines.state = 0;  // so the saved state reads as in the other tear-down checks
    AppHarness::End();
    EXPECT_EQ(TEAR_DOWN, TearDownCalls());
    EXPECT_EQ(1, CountOf("delete stream"));
}

// The key only sets the flag. The refresh waits until the application returns to the foreground,
// which clears the flag and updates the list of screen 7 once.
TEST_F(TolvoTest, ScreenOnKeyRefreshesTheHomeListWhenTheApplicationComesBack)
{
    LaunchWith({"tolvo"});
    ASSERT_TRUE(Ui::PressKey(Osp::Ui::KEY_POWER_HOLD)) << Ui::LastError();
    EXPECT_TRUE(m_engines.screenOn);
    AppHarness::Background();
    AppHarness::Foreground();
    EXPECT_FALSE(m_engines.screenOn);
    EXPECT_EQ(1, CountOf("update list 7"));
}

}  // namespace

namespace {

// With the real engines: the choice made during the run reaches the account file at the end.
TEST_F(TolvoTest, TheLocationSharingChoiceSurvivesARestart)
{
    SeedAccountFile(2);
    ASSERT_EQ(E_SUCCESS, AppHarness::Launch(Tolvo::CreateInstance, {"tolvo"}));
    ConversationManager::GetInstance()->SetShareLocation(1);
    AppHarness::End();
    const std::string file = ReadDeviceFile("/Home/ApiConfig/api.cfg");
    ASSERT_FALSE(file.empty());
    std::vector<std::string> lines;
    size_t start = 0;
    // Only text closed by a newline becomes a line; a remainder without one would not be counted.
    // The file must therefore hold 13 complete lines, with the state in the first and the sharing
    // choice in the last.
    for (size_t end = file.find('\n'); end != std::string::npos; end = file.find('\n', start)) {
        lines.push_back(file.substr(start, end - start));
        start = end + 1;
    }
    ASSERT_EQ(13u, lines.size()) << file;
    EXPECT_EQ("2", lines[0]);
    EXPECT_EQ("1", lines[12]);
}

}  // namespace

namespace {

class ServerEnvironment : public TolvoTest, public ::testing::WithParamInterface<std::pair<const char*, int>> {};

// Only 0..2 index the host tables; anything else stored gives the configured default.
TEST_P(ServerEnvironment, ComesFromAttribute14WithinRange)
{
    const auto [stored, expected] = GetParam();
    ASSERT_EQ(E_SUCCESS, TolvoConfiguration::GetInstance()->SetAttributeValue(CONFIGURATION_SERVER_ENVIRONMENT,
                                                                               String(stored)));
    // The member is static and keeps its value between tests. Starting from 99, which no host
    // table has, shows that the launch really assigned it.
    UrlMaker::m_actualServer = 99;
    SeedAccountFile(0);
    ASSERT_EQ(E_SUCCESS, AppHarness::Launch(Tolvo::CreateInstance, {"tolvo"}));
    EXPECT_EQ(expected, UrlMaker::m_actualServer);
}

// 0 to 2 are taken as they are. One past the end, a larger number, a negative one and plain text
// all fall back to the default.
INSTANTIATE_TEST_SUITE_P(Values, ServerEnvironment,
                         ::testing::Values(std::make_pair("0", 0), std::make_pair("1", 1), std::make_pair("2", 2),
                                           std::make_pair("3", TolvoConfiguration::DEFAULT_SERVER_ENVIRONMENT),
                                           std::make_pair("259", TolvoConfiguration::DEFAULT_SERVER_ENVIRONMENT),
                                           std::make_pair("-1", TolvoConfiguration::DEFAULT_SERVER_ENVIRONMENT),
                                           std::make_pair("x", TolvoConfiguration::DEFAULT_SERVER_ENVIRONMENT)));

}  // namespace
