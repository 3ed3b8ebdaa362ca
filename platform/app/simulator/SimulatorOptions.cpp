/*
 * Splits the command line in one pass into simulator switches, device model options that are
 * consumed and dropped, and launch arguments kept in order. TakeValue recognises an option in
 * either spelling and moves the loop index past a separate value; Parse then checks the
 * combinations once everything has been read, so the order of the switches does not matter.
 */
#include "pal/simulator/SimulatorOptions.h"

#include <cstring>

namespace pal::simulator {

namespace {

// "--name value" or "--name=value"; advances i past a separate value.
bool TakeValue(int argc, const char* const* argv, int& i, const char* name, std::string& value, bool& missing)
{
    // A true return means the option was recognised, even when its value is missing; the caller
    // must look at missing too. "--control=" counts as present with an empty value.
    const char* argument = argv[i];
    const std::size_t length = std::strlen(name);
    if (std::strncmp(argument, name, length) != 0) {
        return false;
    }
    if (argument[length] == '=') {
        value = argument + length + 1;
        return true;
    }
    // Text after the name other than '=' makes it a different argument: "--settings" is not
    // "--set" and ends up as a launch argument.
    if (argument[length] != '\0') {
        return false;
    }
    if (i + 1 >= argc) {
        missing = true;
        return true;
    }
    value = argv[++i];
    return true;
}

}  // namespace

bool SimulatorOptions::Parse(int argc, const char* const* argv, SimulatorOptions& out, std::string& error)
{
    // Starts from defaults, so nothing from an earlier parse survives. On failure out holds
    // whatever was read so far.
    out = SimulatorOptions();
    if (argc > 0 && argv[0] != nullptr) {
        out.launchArguments.emplace_back(argv[0]);
    }
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i] != nullptr ? argv[i] : "";
        std::string value;
        bool missing = false;
        if (argument == "--headless") {
            out.headless = true;
        } else if (argument == "--virtual-time") {
            out.virtualTime = true;
        } else if (TakeValue(argc, argv, i, "--control", value, missing)) {
            out.controlSocket = value;
        } else if (TakeValue(argc, argv, i, "--device", value, missing) ||
                   TakeValue(argc, argv, i, "--set", value, missing)) {
            // the device model's
        } else {
            out.launchArguments.push_back(argument);
        }
        if (missing) {
            // argument was copied before TakeValue could move i, so the message names the option.
            error = argument + " needs a value";
            return false;
        }
    }
    if (out.headless && out.controlSocket.empty()) {
        error = "--headless needs --control SOCKET";
        return false;
    }
    if (!out.headless && !out.controlSocket.empty()) {
        error = "--control needs --headless";
        return false;
    }
    if (!out.headless && out.virtualTime) {
        error = "--virtual-time needs --headless";
        return false;
    }
    return true;
}

}  // namespace pal::simulator
