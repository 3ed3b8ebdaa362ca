// The settings screen: switches and the file after each, the confirmation popups, the back key,
// the landscape switch turning the screen at once, and pictures of the screen.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/Tolvo.h"
#include "common/FormManager.h"
#include "pal/test/Clock.h"
#include "pal/test/ui/AppHarness.h"
#include "pal/test/ui/Ui.h"
#include "pal/ui/controls/GroupedListView.h"
#include "settings/SettingsStore.h"

using namespace apptest;
using pal::test::ui::AppHarness;
using pal::test::ui::Ui;

namespace {

// The file holds four T or F letters. The tests below tie the first to the join notification, the
// second to landscape, the third to list item 1 and the fourth to debug mode.
const char* const SETTINGS_FILE = "/Home/Settings/settings.stt";
const char* const LIST = "IDC_GROUPEDLISTVIEW";

class SettingsFormTest : public AppFixture {
protected:
    // The engines and recording screens are put in place before the launch, because the
    // application picks them up while it starts. The journal is cleared last, so a later CountOf
    // sees just what the test itself caused.
    void OpenSettings()
    {
        AppEngines::Set(&m_engines);
        UseRecordingScreens({FORM_SETTINGS});
        ASSERT_EQ(E_SUCCESS, AppHarness::Launch(Tolvo::CreateInstance, {"tolvo"}));
        ASSERT_EQ(E_SUCCESS, FormManager::GetInstance()->GoTo(FORM_SETTINGS, nullptr));
        ASSERT_TRUE(pal::test::RunUntilIdle());
        Journal().clear();
    }

    // A missing list, or a control of another type under that name, reads as unchecked and does
    // not fail here. The toggle test therefore compares the state before and after a tap instead
    // of trusting a single reading.
    bool Checked(int item)
    {
        auto* list = dynamic_cast<Osp::Ui::Controls::GroupedListView*>(Ui::Find(LIST));
        return list != nullptr && list->IsItemChecked(0, item);
    }

    TolvoForm* Settings() { return FormManager::GetInstance()->GetCurrentForm(); }
};

struct ToggleRow {
    int item;
    std::string fileAfter;
    std::string statusAfter;
};

class SettingsToggle : public SettingsFormTest, public ::testing::WithParamInterface<ToggleRow> {};

TEST_P(SettingsToggle, FlipsItsFlagSavesAndShowsIt)
{
    const ToggleRow& row = GetParam();
    OpenSettings();
    ASSERT_EQ("TTFF", ReadDeviceFile(SETTINGS_FILE));
    const bool before = Checked(row.item);
    ASSERT_TRUE(Ui::TapGroupItem(LIST, 0, row.item)) << Ui::LastError();
    EXPECT_EQ(row.fileAfter, ReadDeviceFile(SETTINGS_FILE));
    EXPECT_NE(before, Checked(row.item));
    EXPECT_NE(std::string::npos, Ui::Snapshot().find(row.statusAfter)) << Ui::Snapshot();
    // A second tap must undo the first completely, which shows that the switch flips the stored
    // flag and does not just set it.
    ASSERT_TRUE(Ui::TapGroupItem(LIST, 0, row.item)) << Ui::LastError();
    EXPECT_EQ("TTFF", ReadDeviceFile(SETTINGS_FILE));
    EXPECT_EQ(before, Checked(row.item));
}

// List order is not file order: item 1 changes the third letter (TTFF to TTTF) and item 2 the
// second (TTFF to TFFF).
INSTANTIATE_TEST_SUITE_P(Switches, SettingsToggle,
                         ::testing::Values(ToggleRow{0, "FTFF", "Do not show joined notification"},
                                           ToggleRow{1, "TTTF", "On"},
                                           ToggleRow{2, "TFFF", "Landscape mode is not available"}));

TEST_F(SettingsFormTest, TheLandscapeSwitchTurnsThisScreenAtOnce)
{
    OpenSettings();
    EXPECT_EQ(Osp::Ui::ORIENTATION_AUTOMATIC, Settings()->GetOrientation());
    Ui::Rotate(Osp::Ui::ORIENTATION_STATUS_LANDSCAPE);
    EXPECT_EQ(Osp::Ui::ORIENTATION_STATUS_LANDSCAPE, Settings()->GetOrientationStatus());
    // The device is already in landscape, so switching the mode off has to bring the screen back
    // to portrait with no further Rotate call.
    ASSERT_TRUE(Ui::TapGroupItem(LIST, 0, 2)) << Ui::LastError();
    EXPECT_EQ(Osp::Ui::ORIENTATION_PORTRAIT, Settings()->GetOrientation());
    EXPECT_EQ(Osp::Ui::ORIENTATION_STATUS_PORTRAIT, Settings()->GetOrientationStatus());
}

// Item 0 of the given group opens the popup and button closes it. deletions is the number of
// journal entries for deleting all conversations, so 0 also proves that Cancel did nothing.
struct PopupRow {
    const char* name;
    int group;
    const char* button;
    std::string expectedText;
    int deletions;
    std::string fileAfter;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PopupRow. Failures then show the row's name.
void PrintTo(const PopupRow& row, std::ostream* os) { *os << row.name; }

class SettingsPopup : public SettingsFormTest, public ::testing::WithParamInterface<PopupRow> {};

TEST_P(SettingsPopup, ActsOnlyOnItsOwnButton)
{
    const PopupRow& row = GetParam();
    OpenSettings();
    // Debug mode on and a switch off, so restoring the defaults shows in the file.
    SettingsStore::GetInstance()->SetDebugMode(true);
    // Together the two calls take TTFF to FTFT. Only the confirmed restore may bring TTFF back;
    // the other three rows must leave FTFT.
    SettingsStore::GetInstance()->SetJoinNotification(false);
    ASSERT_TRUE(Ui::TapGroupItem(LIST, row.group, 0)) << Ui::LastError();
    ASSERT_EQ(1u, Ui::Popups().size());
    EXPECT_NE(std::string::npos, Ui::Snapshot().find(row.expectedText)) << Ui::Snapshot();
    ASSERT_TRUE(Ui::Tap(row.button)) << Ui::LastError();
    EXPECT_TRUE(Ui::Popups().empty());
    EXPECT_EQ(row.deletions, CountOf("delete all conversations"));
    EXPECT_EQ(row.fileAfter, ReadDeviceFile(SETTINGS_FILE));
}

// GoogleTest accepts only letters, digits and underscores in these suffixes, and they must be
// unique, so row names carry no spaces.
INSTANTIATE_TEST_SUITE_P(
    Rows, SettingsPopup,
    ::testing::Values(
        PopupRow{"DeleteConfirmed", 1, "IDC_BUTTON_OK", "Delete all message history from Tolvo ?", 1, "FTFT"},
        PopupRow{"DeleteCancelled", 1, "IDC_BUTTON_CANCEL", "Delete all message history from Tolvo ?", 0, "FTFT"},
        PopupRow{"RestoreConfirmed", 2, "IDC_BUTTON_OK", "restore Tolvo's default settings", 0, "TTFF"},
        PopupRow{"RestoreCancelled", 2, "IDC_BUTTON_CANCEL", "restore Tolvo's default settings", 0, "FTFT"}),
    [](const ::testing::TestParamInfo<PopupRow>& info) { return std::string(info.param.name); });

TEST_F(SettingsFormTest, TheBackKeySavesAndGoesBack)
{
    OpenSettings();
    ASSERT_TRUE(Ui::TapGroupItem(LIST, 0, 1)) << Ui::LastError();
    ASSERT_TRUE(Ui::Back()) << Ui::LastError();
    // Just the home screen, number 7, is left on the stack once the settings screen has been left.
    EXPECT_EQ(std::vector<long>({7}), Stack());
    EXPECT_EQ("TTTF", ReadDeviceFile(SETTINGS_FILE));
    // Kept alive: the same screen comes back with its state.
    ASSERT_EQ(E_SUCCESS, FormManager::GetInstance()->GoTo(FORM_SETTINGS, nullptr));
    EXPECT_TRUE(Checked(1));
}

// The pictures are written for people to look at; the test checks that writing succeeds, not what
// they show. The popup is cancelled before the rotation, so the landscape picture shows the bare
// screen and the defaults are not restored.
TEST_F(SettingsFormTest, PicturesOfTheScreenInBothOrientations)
{
    OpenSettings();
    const std::string portrait = std::string(TOLVO_TEST_OUTPUT_DIR) + "/settings-portrait.png";
    const std::string landscape = std::string(TOLVO_TEST_OUTPUT_DIR) + "/settings-landscape.png";
    const std::string popup = std::string(TOLVO_TEST_OUTPUT_DIR) + "/settings-popup.png";
    ASSERT_TRUE(Ui::Png(portrait));
    ASSERT_TRUE(Ui::TapGroupItem(LIST, 2, 0)) << Ui::LastError();
    ASSERT_TRUE(Ui::Png(popup));
    ASSERT_TRUE(Ui::Tap("IDC_BUTTON_CANCEL")) << Ui::LastError();
    Ui::Rotate(Osp::Ui::ORIENTATION_STATUS_LANDSCAPE);
    ASSERT_TRUE(Ui::Png(landscape));
}

}  // namespace
