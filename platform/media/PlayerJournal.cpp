/*
 * Holds one process-wide list of player calls, which players append to and tests read or clear. It
 * also arms faults under the same "Player." names that the player later consumes, so both sides
 * build them with PlayerFaultName.
 */
#include "pal/test/PlayerJournal.h"

#include "PlayerJournal_p.h"
#include "pal/runtime/FaultSwitch.h"

namespace {

// The list is created on first use, so it is ready whenever the first player call arrives.
std::vector<pal::test::PlayerCall>& Journal()
{
    static std::vector<pal::test::PlayerCall> journal;
    return journal;
}

// FaultSwitch keeps the name it is armed with; the names live as long as the process.
const char* const FAULT_NAMES[] = {"Player.OpenFile", "Player.Play", "Player.Close", "Player.SetVolume"};

}  // namespace

namespace pal::media::internal {

void RecordPlayerCall(const char* operation, std::string argument, pal::result outcome)
{
    Journal().push_back({operation, std::move(argument), outcome});
}

std::string PlayerFaultName(const char* operation)
{
    return std::string("Player.") + operation;
}

}  // namespace pal::media::internal

namespace pal::test {

// Refers to the live journal: later calls appear in it, and clearing empties it.
const std::vector<PlayerCall>& PlayerJournal()
{
    return Journal();
}

void ClearPlayerJournal()
{
    Journal().clear();
}

std::vector<std::string> PlayerJournalTexts()
{
    std::vector<std::string> texts;
    for (const PlayerCall& call : Journal()) {
        texts.push_back(call.argument.empty() ? call.operation : call.operation + " " + call.argument);
    }
    return texts;
}

void FailNextPlayerCall(const char* operation, pal::result r)
{
    const std::string name = pal::media::internal::PlayerFaultName(operation);
    // Arms with the array's own pointer, since the local name is gone after the return. An
    // operation outside the list, such as Construct, arms nothing.
    for (const char* known : FAULT_NAMES) {
        if (name == known) {
            pal::runtime::FaultSwitch::Arm(known, r);
            return;
        }
    }
}

}  // namespace pal::test
