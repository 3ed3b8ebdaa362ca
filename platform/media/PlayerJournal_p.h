#pragma once
// Internal: the journal the Player writes.
#include <string>

#include "pal/base/Result.h"

namespace pal::media::internal {

void RecordPlayerCall(const char* operation, std::string argument, pal::result outcome);
// The fault switch name of an operation ("Player.Close").
std::string PlayerFaultName(const char* operation);

}  // namespace pal::media::internal
