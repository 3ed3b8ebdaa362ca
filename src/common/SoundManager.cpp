/*
 * Plays the message beep through one player owned by a single lazily created object.
 * PlayMessageBeep closes the previous clip, then LoadClip opens the one for the type and playback
 * starts. The volume is separate: VerifySilentAndVolume must be called for a changed phone setting
 * to reach the player, as playing does not read it.
 */
#include "common/SoundManager.h"

#include "common/DebugLog.h"
#include "pal/system/SettingInfo.h"

using namespace Osp::Base;
using namespace Osp::Media;
using namespace Osp::System;

namespace {

constexpr int PLATFORM_VOLUME_MAX = 15;
constexpr int PLAYER_VOLUME_MAX = 100;

}  // namespace

const wchar_t* const SoundManager::FOREGROUND_CLIP_PATH = L"/Home/Sounds/incoming_fg.mp3";
const wchar_t* const SoundManager::BACKGROUND_CLIP_PATH = L"/Home/Sounds/incoming_bg.mp3";
SoundManager* SoundManager::m_instance = nullptr;

SoundManager* SoundManager::GetInstance()
{
    if (m_instance == nullptr) {
        m_instance = new SoundManager();
    }
    return m_instance;
}

void SoundManager::DestroyInstance()
{
    delete m_instance;
    m_instance = nullptr;
}

SoundManager::SoundManager()
    : m_foregroundClipPath(FOREGROUND_CLIP_PATH), m_backgroundClipPath(BACKGROUND_CLIP_PATH)
{
    // Runs in the body, when the members are all built, because the player receives this object as
    // its listener. A failure is only logged, so the object exists even without a working player.
    const result r = m_player.Construct(*this);
    if (IsFailed(r)) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"player not constructed: %s",
                                        GetErrorMessage(r));
    }
}

result SoundManager::PlayMessageBeep(TolvoBeepType type)
{
    const PlayerState state = m_player.GetState();
    // In these two states there is no open clip to close.
    if (state != PLAYER_STATE_INITIALIZED && state != PLAYER_STATE_CLOSED) {
        if (IsFailed(m_player.Close())) {
            DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"close failed");
            return E_FAILURE;
        }
    }
    // Whatever was open is closed now, also when the player closed a clip by itself.
    m_loadedClip = TOLVO_BEEP_NONE;

    // Checked after the close, so TOLVO_BEEP_NONE also stops a clip that is still playing.
    if (type != TOLVO_BEEP_BACKGROUND && type != TOLVO_BEEP_FOREGROUND) {
        return E_SUCCESS;
    }
    if (m_loadedClip != type && IsFailed(LoadClip(type))) {
        return E_FAILURE;
    }
    if (IsFailed(m_player.Play())) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"play failed");
        return E_FAILURE;
    }
    return E_SUCCESS;
}

result SoundManager::LoadClip(TolvoBeepType type)
{
    // Anything but the background type selects the foreground clip; PlayMessageBeep has already
    // turned other types away.
    const String& path = type == TOLVO_BEEP_BACKGROUND ? m_backgroundClipPath : m_foregroundClipPath;
    const result r = m_player.OpenFile(path);
    if (IsFailed(r)) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"open failed: %s", GetErrorMessage(r));
        return r;
    }
    m_loadedClip = type;
    return E_SUCCESS;
}

void SoundManager::VerifySilentAndVolume()
{
    (void)SettingInfo::GetValue(L"SilentMode", m_silent);
    if (m_silent) {
        m_volume = 0;
    } else {
        int level = 0;
        if (IsFailed(SettingInfo::GetValue(L"NotificationSoundVolume", level))) {
            // An unreadable level counts as 0, so the beep is muted.
            level = 0;
        }
        // Multiplying first keeps the precision of integer division: level 7 gives 700 / 15 = 46,
        // whereas 7 / 15 first would give 0.
        m_volume = level * PLAYER_VOLUME_MAX / PLATFORM_VOLUME_MAX;
    }
    const result r = m_player.SetVolume(m_volume);
    if (IsFailed(r)) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"volume %d not set", m_volume);
    }
}
