#pragma once
// A player for short sound clips. This device has no audio output: nothing is heard, but every
// call is checked as on a phone and recorded in a journal that tests read through pal::test
// (pal/test/PlayerJournal.h).
// - States: INITIALIZED after Construct; OPENED after OpenFile; PLAYING after Play (it stays there
//   until Close, no end of clip is reported); CLOSED after Close. INITIALIZED and CLOSED mean no
//   clip is open.
// - OpenFile is synchronous, only while no clip is open, and needs an existing regular file.
// - SetVolume (0..100) works in any state after Construct; the volume stays across Close and the
//   next OpenFile.
// - The listener is not owned and is never called (see IPlayerEventListener).
#include "pal/base/Object.h"
#include "pal/base/Result.h"
#include "pal/base/String.h"
#include "pal/media/IPlayerEventListener.h"

namespace pal::media {

// INITIALIZED (0) and CLOSED (7) are the values callers test for "no clip open".
enum PlayerState {
    PLAYER_STATE_INITIALIZED = 0,
    PLAYER_STATE_OPENED = 1,
    PLAYER_STATE_PLAYING = 2,
    PLAYER_STATE_CLOSED = 7,
};

class Player : public pal::base::Object {
public:
    Player() = default;
    ~Player() override = default;
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // E_INVALID_STATE when already constructed.
    result Construct(IPlayerEventListener& listener);
    // Every call below fails with E_INVALID_STATE before Construct.

    PlayerState GetState() const { return m_state; }
    // E_INVALID_STATE while a clip is open; E_ILLEGAL_ACCESS for a path outside the device;
    // E_FILE_NOT_FOUND when no regular file is there.
    result OpenFile(const pal::base::String& path);
    // Only from OPENED; E_INVALID_STATE otherwise.
    result Play();
    // E_INVALID_STATE when no clip is open.
    result Close();
    // E_OUT_OF_RANGE outside 0..100 (the volume is unchanged).
    result SetVolume(int volume);
    int GetVolume() const { return m_volume; }

private:
    IPlayerEventListener* m_listener = nullptr;
    PlayerState m_state = PLAYER_STATE_INITIALIZED;
    int m_volume = 50;
};

}  // namespace pal::media
