#pragma once
// A simulated phone for the whole fuzzing process: the records read the device's time zone and
// log through the program's log, which writes below the device folder. Created on first use,
// removed when the process exits normally.

class FuzzDevice {
public:
    FuzzDevice() = delete;
    static void Ensure();
};
