#include "pal/media/Player.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pal/test/PlayerJournal.h"
#include "pal/test/TestDevice.h"

using pal::media::Player;
using pal::media::PlayerState;

namespace {

// A path as the device sees it, not one of the host's file system.
const char* const CLIP = "/Home/Sounds/incoming_fg.mp3";

// One counter serves all callbacks because the tests only need to know whether any of them fired.
class Listener : public pal::media::IPlayerEventListener {
public:
    void OnPlayerOpened(pal::result) override { ++calls; }
    void OnPlayerEndOfClip() override { ++calls; }
    void OnPlayerErrorOccurred(int) override { ++calls; }
    void OnPlayerInterrupted() override { ++calls; }
    void OnPlayerReleased() override { ++calls; }
    int calls = 0;
};

class PlayerTest : public ::testing::Test {
protected:
    PlayerTest()
    {
        // The journal outlives a single player, so entries left by an earlier test would spoil the
        // counts and lists compared here. Members are built before this body runs, so the device
        // already exists.
        pal::test::ClearPlayerJournal();
    }

    pal::test::TestDevice m_device;
    Listener m_listener;
};

TEST_F(PlayerTest, StatesFollowOpenPlayAndClose)
{
    Player player;
    ASSERT_EQ(pal::E_SUCCESS, player.Construct(m_listener));
    EXPECT_EQ(pal::media::PLAYER_STATE_INITIALIZED, player.GetState());

    struct Step {
        const char* call;
        pal::result outcome;
        PlayerState state;
    };
    // The rows form one sequence on one player, each starting in the state the row above left, so
    // moving a row changes what the others mean. A refused call must keep the state: the second
    // OpenFile fails and the player stays OPENED. The end of the table shows that a closed player
    // can be opened again.
    const Step steps[] = {
        {"Play", pal::E_INVALID_STATE, pal::media::PLAYER_STATE_INITIALIZED},
        {"Close", pal::E_INVALID_STATE, pal::media::PLAYER_STATE_INITIALIZED},
        {"OpenFile", pal::E_SUCCESS, pal::media::PLAYER_STATE_OPENED},
        {"OpenFile", pal::E_INVALID_STATE, pal::media::PLAYER_STATE_OPENED},
        {"Play", pal::E_SUCCESS, pal::media::PLAYER_STATE_PLAYING},
        {"Play", pal::E_INVALID_STATE, pal::media::PLAYER_STATE_PLAYING},
        {"Close", pal::E_SUCCESS, pal::media::PLAYER_STATE_CLOSED},
        {"Close", pal::E_INVALID_STATE, pal::media::PLAYER_STATE_CLOSED},
        {"OpenFile", pal::E_SUCCESS, pal::media::PLAYER_STATE_OPENED},
        {"Close", pal::E_SUCCESS, pal::media::PLAYER_STATE_CLOSED},
    };
    for (const Step& s : steps) {
        const std::string call = s.call;
        // Whatever isn't "Play" or "Close" falls through to OpenFile, so a misspelt name in the
        // table would open the clip.
        const pal::result r = call == "Play" ? player.Play() : call == "Close" ? player.Close() : player.OpenFile(CLIP);
        EXPECT_EQ(s.outcome, r) << call;
        EXPECT_EQ(s.state, player.GetState()) << call;
    }
    // Even the successful opens are expected to raise no callback.
    EXPECT_EQ(0, m_listener.calls);
    // Ten steps and the Construct before them make 11 entries. Refused calls are logged like the
    // others, while the GetState calls are not.
    EXPECT_EQ(std::size(steps) + 1, pal::test::PlayerJournal().size());
}

TEST_F(PlayerTest, OpenNeedsARegularFileOnTheDevice)
{
    struct Case {
        const char* path;
        pal::result outcome;
    };
    // An existing folder counts as not found, since only a file can be opened. A path that climbs
    // out with ".." gets the same refusal as one that starts outside the device's folders, not a
    // mere "not found".
    const Case cases[] = {
        {"/Home/Sounds/incoming_bg.mp3", pal::E_SUCCESS},
        {"/Home/Sounds/none.mp3", pal::E_FILE_NOT_FOUND},
        {"/Home/Sounds", pal::E_FILE_NOT_FOUND},
        {"/Home/../../etc/passwd", pal::E_ILLEGAL_ACCESS},
        {"/etc/passwd", pal::E_ILLEGAL_ACCESS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A fresh player for each case: after the first successful open, further ones would fail
        // with E_INVALID_STATE whatever their path.
        Player player;
        ASSERT_EQ(pal::E_SUCCESS, player.Construct(m_listener));
        EXPECT_EQ(c.outcome, player.OpenFile(c.path));
        // Compares two truth values, so it also catches a player that reports a failure and still
        // counts as opened.
        EXPECT_EQ(c.outcome == pal::E_SUCCESS, player.GetState() == pal::media::PLAYER_STATE_OPENED);
    }
}

TEST_F(PlayerTest, VolumeSetWhileClosedCarriesIntoTheNextClip)
{
    Player player;
    ASSERT_EQ(pal::E_SUCCESS, player.Construct(m_listener));
    // No clip is open yet, so the player itself has to remember the value until OpenFile.
    ASSERT_EQ(pal::E_SUCCESS, player.SetVolume(46));
    ASSERT_EQ(pal::E_SUCCESS, player.OpenFile(CLIP));
    EXPECT_EQ(46, player.GetVolume());
    ASSERT_EQ(pal::E_SUCCESS, player.Close());
    // Zero is a good probe for the second clip: code that took 0 for "not set" would come back
    // with 46 or some default.
    ASSERT_EQ(pal::E_SUCCESS, player.SetVolume(0));
    ASSERT_EQ(pal::E_SUCCESS, player.OpenFile(CLIP));
    EXPECT_EQ(0, player.GetVolume());

    // One step past either end of the range. Both are refused, and the volume of 0 set before must
    // stand.
    EXPECT_EQ(pal::E_OUT_OF_RANGE, player.SetVolume(101));
    EXPECT_EQ(pal::E_OUT_OF_RANGE, player.SetVolume(-1));
    EXPECT_EQ(0, player.GetVolume());
    // The refused volumes appear with the values asked for, and GetVolume leaves no trace. A new
    // call in this test needs its entry at the same place in the list.
    const std::vector<std::string> expected = {"Construct", "SetVolume 46", std::string("OpenFile ") + CLIP, "Close",
                                               "SetVolume 0", std::string("OpenFile ") + CLIP, "SetVolume 101",
                                               "SetVolume -1"};
    EXPECT_EQ(expected, pal::test::PlayerJournalTexts());
    EXPECT_EQ(pal::E_OUT_OF_RANGE, pal::test::PlayerJournal().back().outcome);
}

TEST_F(PlayerTest, NothingWorksBeforeConstructOrTwice)
{
    Player player;
    // OpenFile, Play, Close and SetVolume must all report the missing Construct by a result code,
    // with no listener known yet.
    EXPECT_EQ(pal::E_INVALID_STATE, player.OpenFile(CLIP));
    EXPECT_EQ(pal::E_INVALID_STATE, player.Play());
    EXPECT_EQ(pal::E_INVALID_STATE, player.Close());
    EXPECT_EQ(pal::E_INVALID_STATE, player.SetVolume(10));
    ASSERT_EQ(pal::E_SUCCESS, player.Construct(m_listener));
    EXPECT_EQ(pal::E_INVALID_STATE, player.Construct(m_listener));
}

TEST_F(PlayerTest, AnInjectedFaultFailsOneCallAndChangesNothing)
{
    Player player;
    ASSERT_EQ(pal::E_SUCCESS, player.Construct(m_listener));
    // The fault is bound to a call by name and has to be set before it. Construct has already run,
    // so the OpenFile below is the one it hits.
    pal::test::FailNextPlayerCall("OpenFile", pal::E_IO);

    EXPECT_EQ(pal::E_IO, player.OpenFile(CLIP));
    EXPECT_EQ(pal::media::PLAYER_STATE_INITIALIZED, player.GetState());
    // The same clip opens at the second try, which shows both that the fault was used up and that
    // the failed call left the player ready to open.
    EXPECT_EQ(pal::E_SUCCESS, player.OpenFile(CLIP));
}

}  // namespace
