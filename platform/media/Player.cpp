/*
 * Keeps a player's state machine and writes every call to the journal, refused calls included.
 * Construct must come first; OpenFile, Play and Close then move the state on, and a closed player
 * may open a clip again. Those three and SetVolume check their preconditions, then take an armed
 * test fault, and change the player only if both let them through.
 */
#include "pal/media/Player.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "PlayerJournal_p.h"
#include "pal/io/DeviceRoot.h"
#include "pal/runtime/FaultSwitch.h"

namespace pal::media {

namespace {

// Passes the outcome through, so a method can journal and return in one statement.
[[nodiscard]] result Record(const char* operation, std::string argument, result outcome)
{
    internal::RecordPlayerCall(operation, std::move(argument), outcome);
    return outcome;
}

// An armed test fault for the operation, or E_SUCCESS.
[[nodiscard]] result InjectedFault(const char* operation)
{
    return pal::runtime::FaultSwitch::Consume(internal::PlayerFaultName(operation).c_str());
}

// Maps the device path to a host path first. The error_code overload keeps a file system error
// from throwing; it ends as E_FILE_NOT_FOUND, as a directory does.
[[nodiscard]] result CheckClipFile(const pal::base::String& path)
{
    std::string hostPath;
    const result r = pal::io::DeviceRoot::MapPath(path, false, hostPath);
    if (r != E_SUCCESS) {
        return r;
    }
    std::error_code error;
    return std::filesystem::is_regular_file(hostPath, error) ? E_SUCCESS : E_FILE_NOT_FOUND;
}

// Any state but these two counts as open, so OpenFile is refused while a clip is playing and Close
// is accepted.
bool IsClipOpen(PlayerState state)
{
    return state != PLAYER_STATE_INITIALIZED && state != PLAYER_STATE_CLOSED;
}

}  // namespace

result Player::Construct(IPlayerEventListener& listener)
{
    if (m_listener != nullptr) {
        return Record("Construct", {}, E_INVALID_STATE);
    }
    m_listener = &listener;
    m_state = PLAYER_STATE_INITIALIZED;
    return Record("Construct", {}, E_SUCCESS);
}

result Player::OpenFile(const pal::base::String& path)
{
    const char* op = "OpenFile";
    if (m_listener == nullptr || IsClipOpen(m_state)) {
        return Record(op, path.ToStdString(), E_INVALID_STATE);
    }
    // Consumed only after the state check, so a call refused for its state leaves the fault armed
    // for the next one.
    result r = InjectedFault(op);
    if (r == E_SUCCESS) {
        r = CheckClipFile(path);
    }
    if (r == E_SUCCESS) {
        m_state = PLAYER_STATE_OPENED;
    }
    return Record(op, path.ToStdString(), r);
}

result Player::Play()
{
    const char* op = "Play";
    if (m_listener == nullptr || m_state != PLAYER_STATE_OPENED) {
        return Record(op, {}, E_INVALID_STATE);
    }
    const result r = InjectedFault(op);
    if (r == E_SUCCESS) {
        m_state = PLAYER_STATE_PLAYING;
    }
    return Record(op, {}, r);
}

result Player::Close()
{
    const char* op = "Close";
    if (m_listener == nullptr || !IsClipOpen(m_state)) {
        return Record(op, {}, E_INVALID_STATE);
    }
    const result r = InjectedFault(op);
    if (r == E_SUCCESS) {
        m_state = PLAYER_STATE_CLOSED;
    }
    return Record(op, {}, r);
}

result Player::SetVolume(int volume)
{
    const char* op = "SetVolume";
    const std::string argument = std::to_string(volume);
    if (m_listener == nullptr) {
        return Record(op, argument, E_INVALID_STATE);
    }
    // Both ends are valid: 0 and 100 pass, -1 and 101 do not. The rejected number is still
    // journaled.
    if (volume < 0 || volume > 100) {
        return Record(op, argument, E_OUT_OF_RANGE);
    }
    const result r = InjectedFault(op);
    if (r == E_SUCCESS) {
        m_volume = volume;
    }
    return Record(op, argument, r);
}

}  // namespace pal::media
