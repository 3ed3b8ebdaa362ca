#pragma once
// The short beep of an incoming message: one clip while the application is in the foreground, one
// while it is in the background, at a volume that follows the phone's notification volume and is
// muted in silent mode. Lives until the process ends.
#include <cstdint>

#include "Osp.h"
#include "pal/base/String.h"
#include "pal/media/IPlayerEventListener.h"
#include "pal/media/Player.h"

enum TolvoBeepType : std::uint8_t {
    TOLVO_BEEP_BACKGROUND = 0,  // "incoming_bg.mp3"
    TOLVO_BEEP_FOREGROUND = 1,  // "incoming_fg.mp3"
    TOLVO_BEEP_NONE = 2,        // no clip open in the player
};

class SoundManager : public Osp::Media::IPlayerEventListener {
public:
    static const wchar_t* const FOREGROUND_CLIP_PATH;
    static const wchar_t* const BACKGROUND_CLIP_PATH;

    // Creates the instance on first use (no clip loaded); never null.
    static SoundManager* GetInstance();
    // Deletes the instance; the next GetInstance builds a new player. Only for tearing down a test
    // device; the running client never calls it.
    static void DestroyInstance();

    // Closes what the player holds, opens the clip of the type and plays it: E_FAILURE when the
    // player refuses any step. Any other type plays nothing and succeeds.
    result PlayMessageBeep(TolvoBeepType type);
    // Reads silent mode and the notification volume (0..15) and gives the player 0..100.
    void VerifySilentAndVolume();

    void OnPlayerOpened(result) override {}
    void OnPlayerEndOfClip() override {}
    void OnPlayerErrorOccurred(int) override {}
    void OnPlayerInterrupted() override {}
    void OnPlayerReleased() override {}

    ~SoundManager() override = default;

private:
    SoundManager();
    [[nodiscard]] result LoadClip(TolvoBeepType type);

    static SoundManager* m_instance;

    Osp::Media::Player m_player;
    TolvoBeepType m_loadedClip = TOLVO_BEEP_NONE;
    bool m_silent = false;
    int m_volume = 0;
    Osp::Base::String m_foregroundClipPath;
    Osp::Base::String m_backgroundClipPath;
};
