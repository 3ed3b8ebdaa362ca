#pragma once
// The simulated phone around the client: a window showing the phone's screen with its keys, or, in
// the headless mode, a local socket serving one JSON command per line (see ControlServer). Both
// drive the screen only through the UI framework, as a user's touches and keys would.
//
// Order in the client program: construct (creates the Qt application: offscreen when headless, on
// virtual time when asked), initialise the device model, Start (window or socket), then run the
// application's entry through Run. Closing the window or the "quit" command ends the application
// through Terminate, so OnAppTerminating runs once, in order, before the program exits.
#include <memory>
#include <string>

#include "pal/base/Result.h"
#include "pal/simulator/SimulatorOptions.h"

namespace pal::simulator {

class Simulator {
public:
    typedef int (*EntryPoint)(int argc, char* argv[]);

    // True when a window can be shown: a display (X11 or Wayland) or a Qt platform chosen by the user.
    static bool HasDisplay();

    explicit Simulator(const SimulatorOptions& options);
    ~Simulator();

    // Shows the window or listens on the control socket; failure with a message.
    [[nodiscard]] result Start(std::string& error);
    // Runs the application's entry with the launch arguments until the application has ended;
    // returns the entry's exit code.
    int Run(EntryPoint entry);

    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace pal::simulator
