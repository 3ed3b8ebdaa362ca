#pragma once
// Fault switches: the next operations of a kind fail with the given result.
#include "pal/base/Result.h"

namespace pal::test {

void FailNextTimerStart(pal::result r = pal::E_FAILURE, int count = 1);
void FailNextDatabaseStatement(pal::result r = pal::E_DATABASE, int count = 1);
// Writes to this device path (a file, or anything under a folder) fail with E_ILLEGAL_ACCESS.
void MakePathUnwritable(const char* devicePath, bool unwritable = true);
void ClearFaults();

}  // namespace pal::test
