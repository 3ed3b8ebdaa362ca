#pragma once
// The client program's own command line. "--device DIR" and "--set key=value" belong to the device
// model and are only skipped here; every other argument is a launch argument (program, reason,
// payload) handed to the application unchanged.
#include <string>
#include <vector>

namespace pal::simulator {

struct SimulatorOptions {
    bool headless = false;
    std::string controlSocket;  // "--control PATH": the headless mode's local socket
    bool virtualTime = false;   // "--virtual-time": the clock moves only through "advance"
    std::vector<std::string> launchArguments;

    // False with a message for a malformed command line (a missing value, --control without
    // --headless and the reverse, --virtual-time without --headless).
    [[nodiscard]] static bool Parse(int argc, const char* const* argv, SimulatorOptions& out, std::string& error);
};

}  // namespace pal::simulator
