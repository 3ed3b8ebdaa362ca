/*
 * Checks the sound manager through the journal of calls that reach the test player. The tests set
 * the device state or a failure, clear the journal, call the manager and compare the recorded
 * calls in order. Since the manager keeps a clip open from one beep to the next, what a beep
 * records depends on the beeps before it, and table cases that need a clean start recreate the
 * singleton first.
 */
#include "common/SoundManager.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/DebugLog.h"
#include "pal/system/DeviceModel.h"
#include "pal/test/PlayerJournal.h"
#include "pal/test/TestDevice.h"
#include "settings/SettingsStore.h"

namespace {

using Journal = std::vector<std::string>;

const std::string OPEN_FG = "OpenFile /Home/Sounds/incoming_fg.mp3";
const std::string OPEN_BG = "OpenFile /Home/Sounds/incoming_bg.mp3";

class SoundManagerTest : public ::testing::Test {
protected:
    SoundManagerTest()
    {
        m_sound = SoundManager::GetInstance();
        // Drops whatever creating the manager recorded, so the tests see just the calls they cause
        // themselves.
        pal::test::ClearPlayerJournal();
    }
    ~SoundManagerTest() override
    {
        SoundManager::DestroyInstance();
        DebugLog::DestroyInstance();
        SettingsStore::DestroyInstance();
    }

    pal::test::TestDevice m_device;
    SoundManager* m_sound = nullptr;
};

TEST_F(SoundManagerTest, VolumeFollowsTheNotificationVolumeUnlessSilent)
{
    struct Case {
        bool silent;
        int level;
        std::string volume;
    };
    // Level 15 is full volume and the percentage is cut, not rounded: 7 * 100 / 15 is 46.67 and
    // gives 46, and level 1 gives 6. Silent mode forces 0 whatever the level.
    const Case cases[] = {
        {false, 15, "SetVolume 100"},
        {false, 7, "SetVolume 46"},
        {false, 1, "SetVolume 6"},
        {false, 0, "SetVolume 0"},
        {true, 15, "SetVolume 0"},
        {true, 0, "SetVolume 0"},
    };
    auto& model = pal::system::DeviceModel::GetInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume + (c.silent ? " silent" : ""));
        model.SetSilentMode(c.silent);
        model.SetNotificationSoundVolume(c.level);
        pal::test::ClearPlayerJournal();

        m_sound->VerifySilentAndVolume();

        EXPECT_EQ(Journal{c.volume}, pal::test::PlayerJournalTexts());
    }
}

TEST_F(SoundManagerTest, EveryBeepClosesWhatIsOpenAndOpensItsClip)
{
    struct Case {
        const char* title;
        std::vector<TolvoBeepType> beeps;
        Journal journal;
    };
    // The clip is still open after Play, so the next beep starts with Close, even when it asks for
    // the same clip again.
    const Case cases[] = {
        {"one foreground beep", {TOLVO_BEEP_FOREGROUND}, {OPEN_FG, "Play"}},
        {"the same clip twice", {TOLVO_BEEP_BACKGROUND, TOLVO_BEEP_BACKGROUND},
         {OPEN_BG, "Play", "Close", OPEN_BG, "Play"}},
        {"switching clips", {TOLVO_BEEP_FOREGROUND, TOLVO_BEEP_BACKGROUND},
         {OPEN_FG, "Play", "Close", OPEN_BG, "Play"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        SoundManager::DestroyInstance();
        m_sound = SoundManager::GetInstance();
        pal::test::ClearPlayerJournal();

        for (TolvoBeepType beep : c.beeps) {
            EXPECT_EQ(E_SUCCESS, m_sound->PlayMessageBeep(beep));
        }

        EXPECT_EQ(c.journal, pal::test::PlayerJournalTexts());
    }
}

TEST_F(SoundManagerTest, AnUnknownTypeClosesTheClipAndPlaysNothing)
{
    ASSERT_EQ(E_SUCCESS, m_sound->PlayMessageBeep(TOLVO_BEEP_FOREGROUND));
    pal::test::ClearPlayerJournal();

    // The first call closes the foreground clip; the second, with a value outside the named types,
    // finds nothing open. Two calls therefore leave a single Close, and both count as success.
    EXPECT_EQ(E_SUCCESS, m_sound->PlayMessageBeep(TOLVO_BEEP_NONE));
    EXPECT_EQ(E_SUCCESS, m_sound->PlayMessageBeep(static_cast<TolvoBeepType>(9)));

    EXPECT_EQ(Journal{"Close"}, pal::test::PlayerJournalTexts());
}

TEST_F(SoundManagerTest, AMissingClipFailsAndLeavesNothingLoaded)
{
    const std::string clip = m_device.HostPath("/Home/Sounds/incoming_fg.mp3");
    const std::string kept = clip + ".kept";
    std::filesystem::rename(clip, kept);

    EXPECT_EQ(E_FAILURE, m_sound->PlayMessageBeep(TOLVO_BEEP_FOREGROUND));
    // The journal records the attempt to open although it failed, and no Play follows.
    EXPECT_EQ(Journal{OPEN_FG}, pal::test::PlayerJournalTexts());

    // Nothing is open: the clip is opened again once it is back, with nothing to close first.
    std::filesystem::rename(kept, clip);
    pal::test::ClearPlayerJournal();
    EXPECT_EQ(E_SUCCESS, m_sound->PlayMessageBeep(TOLVO_BEEP_FOREGROUND));
    EXPECT_EQ((Journal{OPEN_FG, "Play"}), pal::test::PlayerJournalTexts());
}

TEST_F(SoundManagerTest, APlayerThatRefusesAStepFailsTheBeep)
{
    struct Case {
        const char* failing;
        Journal journal;  // after a first beep that succeeded
    };
    // The refused call is itself recorded and is the last entry, since the manager stops at the
    // first step that fails. A refused OpenFile thus leaves Close and OpenFile, without Play.
    const Case cases[] = {
        {"Close", {"Close"}},
        {"OpenFile", {"Close", OPEN_BG}},
        {"Play", {"Close", OPEN_BG, "Play"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        // A failed step may leave the manager in a different state, so each case begins with a new
        // one and a beep that succeeds, which gives the second beep a clip to close.
        SoundManager::DestroyInstance();
        m_sound = SoundManager::GetInstance();
        ASSERT_EQ(E_SUCCESS, m_sound->PlayMessageBeep(TOLVO_BEEP_BACKGROUND));
        pal::test::ClearPlayerJournal();
        pal::test::FailNextPlayerCall(c.failing);

        EXPECT_EQ(E_FAILURE, m_sound->PlayMessageBeep(TOLVO_BEEP_BACKGROUND));

        EXPECT_EQ(c.journal, pal::test::PlayerJournalTexts());
    }
}

}  // namespace
