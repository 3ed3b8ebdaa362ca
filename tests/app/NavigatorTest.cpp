// The navigator: GoTo, Back and BackAll over the stack of screens, with the keep-alive and
// keep-history flags of the screen table, refusals, orientation and the argument lists it owns.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "common/FormManager.h"
#include "pal/app/AppRegistry.h"
#include "pal/app/Application.h"
#include "pal/test/ui/AppHarness.h"
#include "pal/test/ui/Ui.h"
#include "pal/ui/controls/Frame.h"
#include "settings/SettingsStore.h"

using namespace apptest;
using pal::test::ui::AppHarness;
using pal::test::ui::Ui;
using Osp::Base::String;
using Osp::Base::Collection::IList;

namespace {

// An application that shows nothing by itself: the test navigates.
class BareApp : public Osp::App::Application {
public:
    static Osp::App::Application* CreateInstance() { return new BareApp(); }
    bool OnAppInitializing(Osp::App::AppRegistry&) override { return true; }
    bool OnAppTerminating(Osp::App::AppRegistry&, bool) override { return true; }
};

enum Operation { GOTO, BACK, BACK_ALL };

// One navigation and its whole outcome: result, stack from bottom to top, and the exact calls made
// on the screens.
struct Row {
    const char* name;
    std::vector<long> start;  // reached by GoTo from an empty stack
    Operation operation;
    long id;  // for GOTO
    std::set<long> refuseActivation;
    std::set<long> refuseDeactivation;
    result expectedResult;
    std::vector<long> expectedStack;
    std::vector<std::string> expectedJournal;
};

class NavigatorTest : public AppFixture {
protected:
    void Launch()
    {
        UseRecordingScreens();
        ASSERT_EQ(E_SUCCESS, AppHarness::Launch(BareApp::CreateInstance, {"tolvo"}));
    }

    // Goes to each id in turn, then empties the journal, so expected journals hold only what the
    // tested step did and not how the start was reached.
    void Reach(const std::vector<long>& ids)
    {
        for (long id : ids) {
            ASSERT_EQ(E_SUCCESS, FormManager::GetInstance()->GoTo(id, nullptr)) << id;
        }
        Journal().clear();
    }

    // BackAll takes no arguments, so a list given along with BACK_ALL would have no owner; callers
    // pass null there.
    result Run(Operation operation, long id, IList* args = nullptr)
    {
        switch (operation) {
        case GOTO:
            return FormManager::GetInstance()->GoTo(id, args);
        case BACK:
            return FormManager::GetInstance()->Back(args);
        default:
            return FormManager::GetInstance()->BackAll();
        }
    }

    // The frame shows the navigator's top screen.
    void ExpectTopShown()
    {
        // Compares the navigator's idea of the top with the form the frame really holds, which
        // could differ after a refused step that was rolled back.
        TolvoForm* top = FormManager::GetInstance()->GetCurrentForm();
        ASSERT_NE(nullptr, top);
        EXPECT_EQ(static_cast<pal::ui::controls::Form*>(top), Osp::App::Application::GetInstance()->GetAppFrame()->GetCurrentForm());
    }
};

// A new target is created before the old top is deactivated, and screens are destroyed only after
// another one is active, so a refusal can still be undone. "[?,?]" marks an activation that
// received the test's list; without it, the navigator reactivated a screen by itself, in a
// rollback or in BackAll. For {7, 11, 2} with BACK_ALL, 2 and 11 are deactivated from the top
// down, 7 is activated and 11 destroyed, while 2 gets no "destroy" because it is kept alive for
// reuse.
const std::vector<Row> ROWS = {
    {"BackAllFromConversationShowsHomeAndKeepsConversation", {7, 2}, BACK_ALL, 0, {}, {}, E_SUCCESS, {7},
     {"deactivate 2", "activate 7"}},
    {"BackAllPassesScreensWithoutShowingThem", {7, 11, 2}, BACK_ALL, 0, {}, {}, E_SUCCESS, {7},
     {"deactivate 2", "deactivate 11", "activate 7", "destroy 11"}},
    {"ActivationClearsTheRegistrationScreen", {17}, GOTO, 1, {}, {}, E_SUCCESS, {1},
     {"create 1", "deactivate 17", "activate 1 [?,?]", "destroy 17"}},
    {"HomeClearsTheStackButStaysAlive", {7, 10, 0}, GOTO, 7, {}, {}, E_SUCCESS, {7},
     {"deactivate 0", "activate 7 [?,?]", "destroy 10", "destroy 0"}},
    {"UnknownIdChangesNothing", {7}, GOTO, 23, {}, {}, E_FORM_ID_UNKNOWN, {7}, {}},
    {"KeepHistoryScreenIsPushed", {7}, GOTO, 11, {}, {}, E_SUCCESS, {7, 11}, {"create 11", "deactivate 7", "activate 11 [?,?]"}},
    {"RefusedActivationShowsThePreviousScreenAgain", {7}, GOTO, 11, {11}, {}, E_FAILURE, {7},
     {"create 11", "deactivate 7", "activate 11 [?,?]", "activate 7", "destroy 11"}},
    {"RefusedActivationOfAHistoryClearingScreenKeepsTheOldOne", {17}, GOTO, 1, {1}, {}, E_FAILURE, {17},
     {"create 1", "deactivate 17", "activate 1 [?,?]", "activate 17", "destroy 1"}},
    {"RefusedDeactivationKeepsEverything", {7, 11}, GOTO, 8, {}, {11}, E_FAILURE, {7, 11},
     {"create 8", "deactivate 11", "destroy 8"}},
    {"RefusedDeactivationKeepsAKeepAliveTargetCached", {7, 11}, GOTO, 2, {}, {11}, E_FAILURE, {7, 11},
     {"create 2", "deactivate 11"}},
    {"BackShowsTheScreenBelow", {7, 11}, BACK, 0, {}, {}, E_SUCCESS, {7}, {"deactivate 11", "activate 7 [?,?]", "destroy 11"}},
    {"BackRefusedByTheScreenBelowComesBack", {7, 11}, BACK, 0, {7}, {}, E_FAILURE, {7, 11},
     {"deactivate 11", "activate 7 [?,?]", "activate 11"}},
    {"BackRefusedByTheTopChangesNothing", {7, 11}, BACK, 0, {}, {11}, E_FAILURE, {7, 11}, {"deactivate 11"}},
    {"BackAllRefusedHalfwayRestoresTheTop", {7, 11, 2}, BACK_ALL, 0, {}, {11}, E_FAILURE, {7, 11, 2},
     {"deactivate 2", "deactivate 11", "activate 2"}},
    {"BackNeverPopsTheLastScreen", {7}, BACK, 0, {}, {}, E_INVALID_STATE, {7}, {}},
    {"BackAllOnOneScreenDoesNothing", {9}, BACK_ALL, 0, {}, {}, E_INVALID_STATE, {9}, {}},
    {"SameKeepAliveIdTwice", {7, 2}, GOTO, 2, {}, {}, E_SUCCESS, {7, 2, 2}, {"deactivate 2", "activate 2 [?,?]"}},
    {"SameScreenStackedTwiceSurvivesOnePop", {7, 11, 11}, BACK, 0, {}, {}, E_SUCCESS, {7, 11},
     {"deactivate 11", "activate 11 [?,?]"}},
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name on a failure in
// place of its raw bytes.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

class NavigatorTable : public NavigatorTest, public ::testing::WithParamInterface<Row> {};

TEST_P(NavigatorTable, Transition)
{
    const Row& row = GetParam();
    Launch();
    Reach(row.start);
    // Refusals are set only after the start stack is reached, or they would block the way there.
    RecordingScreen::refuseActivation = row.refuseActivation;
    RecordingScreen::refuseDeactivation = row.refuseDeactivation;
    Counted::alive = 0;
    // Two counted elements go in with GoTo and Back, and the next check wants them gone whatever
    // the result: the navigator owns the list from the call on, even for an unknown id or a
    // refused step.
    EXPECT_EQ(row.expectedResult, Run(row.operation, row.id, row.operation == BACK_ALL ? nullptr : NewCountedList(2)));
    EXPECT_EQ(0, Counted::alive) << "the argument list must be freed";
    EXPECT_EQ(row.expectedStack, Stack());
    EXPECT_EQ(row.expectedJournal, Journal());
    ExpectTopShown();
}

// The row names become test names, so they must be unique and consist of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Rows, NavigatorTable, ::testing::ValuesIn(ROWS),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

TEST_F(NavigatorTest, AnEmptyNavigatorHasNoCurrentScreen)
{
    Launch();
    EXPECT_EQ(FORM_NONE, FormManager::GetInstance()->GetCurrentFormType());
    EXPECT_EQ(nullptr, FormManager::GetInstance()->GetCurrentForm());
    // Back on an empty stack is an error, yet the list must still be freed.
    EXPECT_EQ(E_INVALID_STATE, FormManager::GetInstance()->Back(NewCountedList(1)));
    EXPECT_EQ(0, Counted::alive);
}

TEST_F(NavigatorTest, RegistrationAndActivationStayPortraitWhileOthersFollowTheSetting)
{
    // The setting is switched on before launch, so every screen in the loop opens under it: 17 and
    // 1 must ignore it, while 7 and 11 turn automatic.
    SettingsStore::GetInstance()->SetLandScape(true);
    Launch();
    struct Case {
        long id;
        Osp::Ui::Orientation expected;
    };
    for (const Case& c : {Case{17, Osp::Ui::ORIENTATION_PORTRAIT}, Case{1, Osp::Ui::ORIENTATION_PORTRAIT},
                          Case{7, Osp::Ui::ORIENTATION_AUTOMATIC}, Case{11, Osp::Ui::ORIENTATION_AUTOMATIC}}) {
        ASSERT_EQ(E_SUCCESS, FormManager::GetInstance()->GoTo(c.id, nullptr));
        EXPECT_EQ(c.expected, FormManager::GetInstance()->GetCurrentForm()->GetOrientation()) << c.id;
    }
    // With the setting off again, a screen other than 17 and 1 must open in portrait too, which
    // shows that the value is read anew for a newly opened screen.
    SettingsStore::GetInstance()->SetLandScape(false);
    ASSERT_EQ(E_SUCCESS, FormManager::GetInstance()->GoTo(0, nullptr));
    EXPECT_EQ(Osp::Ui::ORIENTATION_PORTRAIT, FormManager::GetInstance()->GetCurrentForm()->GetOrientation());
}

TEST_F(NavigatorTest, AScreenGoingBackFromItsOwnBackKeyIsDestroyedSafely)
{
    // Must come before the screens are created, since RecordingScreen registers the back listener
    // while initializing.
    RecordingScreen::navigatorBack = {11};
    Launch();
    Reach({7, 11});
    ASSERT_TRUE(Ui::Back()) << Ui::LastError();
    EXPECT_EQ(std::vector<long>({7}), Stack());
    // The navigator is called from the key handling of screen 11 itself and then destroys that
    // screen. The activation of 7 has no list, because the back key brings no arguments.
    EXPECT_EQ(std::vector<std::string>({"deactivate 11", "activate 7", "destroy 11"}), Journal());
    ExpectTopShown();
}

TEST_F(NavigatorTest, NavigationFromInsideAnActivationIsRefused)
{
    class Nesting : public RecordingScreen {
    public:
        using RecordingScreen::RecordingScreen;
        result OnActivating(IList* args) override
        {
            // Runs while the outer GoTo is still in progress. The nested call must be refused and
            // must free its list, and the outer one must go on to finish normally.
            nested = FormManager::GetInstance()->GoTo(0, NewCountedList(1));
            return RecordingScreen::OnActivating(args);
        }
        // Starts as success, so the check for E_INVALID_STATE can't pass unless the activation
        // really ran.
        result nested = E_SUCCESS;
    };
    Nesting* nesting = nullptr;
    // The lambda keeps a reference to the local pointer, so it may only be called while this test
    // body runs. The pointer gives access to the nested result later, but the navigator owns the
    // screen.
    FormMgrImpl::SetScreenFactory([&nesting](long id) -> TolvoForm* {
        if (id == 11) {
            nesting = new Nesting(id);
            return nesting;
        }
        return new RecordingScreen(id);
    });
    ASSERT_EQ(E_SUCCESS, AppHarness::Launch(BareApp::CreateInstance, {"tolvo"}));
    Reach({7});
    ASSERT_EQ(E_SUCCESS, FormManager::GetInstance()->GoTo(11, nullptr));
    ASSERT_NE(nullptr, nesting);
    EXPECT_EQ(E_INVALID_STATE, nesting->nested);
    EXPECT_EQ(0, Counted::alive);
    EXPECT_EQ(std::vector<long>({7, 11}), Stack());
}

TEST_F(NavigatorTest, AScreenWhoseLayoutIsMissingIsNotBuiltAndCanBeTriedAgain)
{
    int attempts = 0;
    FormMgrImpl::SetScreenFactory([&attempts](long id) -> TolvoForm* {
        if (id == 11) {
            ++attempts;
            // The flags are ordinary ones; only the layout name has no resource behind it, so the
            // failure comes from building the screen.
            return new TolvoForm(String("NO_SUCH_LAYOUT"), false, true);
        }
        return new RecordingScreen(id);
    });
    ASSERT_EQ(E_SUCCESS, AppHarness::Launch(BareApp::CreateInstance, {"tolvo"}));
    Reach({7});
    EXPECT_EQ(E_FORM_NOT_BUILT, FormManager::GetInstance()->GoTo(11, NewCountedList(1)));
    EXPECT_EQ(E_FORM_NOT_BUILT, FormManager::GetInstance()->GoTo(11, nullptr));
    // Two attempts mean the half-built screen was not cached: the second GoTo asked the factory
    // again. A failure must also leave the stack and the shown screen as they were.
    EXPECT_EQ(2, attempts);
    EXPECT_EQ(0, Counted::alive);
    EXPECT_EQ(std::vector<long>({7}), Stack());
    ExpectTopShown();
}

TEST_F(NavigatorTest, EveryScreenOfTheTableOpensFromItsLayout)
{
    // Without a test factory the navigator builds the client's own screens, so real classes and
    // layouts are exercised here.
    FormMgrImpl::SetScreenFactory(nullptr);
    ASSERT_EQ(E_SUCCESS, AppHarness::Launch(BareApp::CreateInstance, {"tolvo"}));
    for (long id = 0; id < FORM_COUNT; ++id) {
        // Each screen opens on top of whatever the previous one left. EXPECT lets the loop go on
        // after a failure, so one broken layout doesn't hide others.
        EXPECT_EQ(E_SUCCESS, FormManager::GetInstance()->GoTo(id, nullptr)) << id;
        EXPECT_EQ(id, FormManager::GetInstance()->GetCurrentFormType());
    }
}

}  // namespace
