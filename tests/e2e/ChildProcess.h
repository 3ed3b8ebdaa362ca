#pragma once
// A program run as a child process with its stdout and stderr in one file. The destructor kills a
// child still running and reaps it; every wait has a real-time limit.
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // arguments[0] is the program's path. False when it could not be started.
    [[nodiscard]] bool Start(const std::vector<std::string>& arguments, const std::string& outputPath);
    [[nodiscard]] bool IsRunning();
    // SIGKILL and reap: the child gets no chance to tidy up.
    void Kill();
    // Waits for the child's end; false past the limit. exitCode is -1 when a signal ended it.
    [[nodiscard]] bool WaitForExit(int limitMs, int& exitCode);
    std::string Output() const;

private:
    pid_t m_pid = -1;
    std::string m_outputPath;
};

// Now on a steady clock, in milliseconds.
long long SteadyNowMs();
// Polls the condition every 50 ms until it holds; false past the limit.
[[nodiscard]] bool WaitUntil(const std::function<bool()>& condition, int limitMs);
