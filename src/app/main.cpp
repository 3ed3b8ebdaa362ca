// The client program: the phone simulator's window (or its headless control socket) around the
// application. Options: --device DIR, --set key=value, --headless --control SOCKET [--virtual-time];
// the remaining arguments are the launch arguments (program, reason, payload).
#include <cstdio>
#include <string>

#include "Osp.h"
#include "app/OspMain.h"
#include "pal/simulator/Simulator.h"
#include "pal/system/DeviceModel.h"

int main(int argc, char* argv[])
{
    using pal::simulator::Simulator;
    using pal::simulator::SimulatorOptions;

    SimulatorOptions options;
    std::string error;
    if (!SimulatorOptions::Parse(argc, argv, options, error)) {
        std::fprintf(stderr, "tolvo-client: %s\n", error.c_str());
        return 2;
    }
    if (!options.headless && !Simulator::HasDisplay()) {
        std::fprintf(stderr, "tolvo-client: no display found (set DISPLAY or use --headless)\n");
        return 1;
    }
    Simulator simulator(options);
    if (pal::system::DeviceModel::GetInstance().Initialize(argc, argv) != E_SUCCESS) {
        std::fprintf(stderr, "tolvo-client: the device folder cannot be prepared (see --device)\n");
        return 1;
    }
    if (simulator.Start(error) != E_SUCCESS) {
        std::fprintf(stderr, "tolvo-client: %s\n", error.c_str());
        return 1;
    }
    return simulator.Run(OspMain);
}
