#pragma once
// What every Player was asked, in order, since the journal was last cleared.
#include <string>
#include <vector>

#include "pal/base/Result.h"

namespace pal::test {

struct PlayerCall {
    std::string operation;  // "Construct", "OpenFile", "Play", "Close", "SetVolume"
    std::string argument;   // the path of OpenFile, the number of SetVolume; empty otherwise
    pal::result outcome = pal::E_SUCCESS;
};

const std::vector<PlayerCall>& PlayerJournal();
void ClearPlayerJournal();
// The operations of the journal, in order ("OpenFile /Home/x.mp3", "SetVolume 46", "Play").
std::vector<std::string> PlayerJournalTexts();

// The next call of the operation ("OpenFile", "Play", "Close", "SetVolume") fails with r and
// changes nothing. Cleared with the device's other faults.
void FailNextPlayerCall(const char* operation, pal::result r = pal::E_FAILURE);

}  // namespace pal::test
