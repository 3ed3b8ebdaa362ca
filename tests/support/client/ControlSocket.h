#pragma once

#include <string>

// Reads one answer line (without its "\n") from the client's control socket. Bytes already read past
// an earlier line wait in `pending` and are used first; what is read past this line stays there.
// Returns "" when no whole line came within limitMs (steady clock) or the socket closed or failed.
[[nodiscard]] std::string ReadControlLine(int socket, std::string& pending, int limitMs);
