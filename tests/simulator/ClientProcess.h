#pragma once
// The client program as a separate process in headless mode, on its own fresh device folder, driven
// over its control socket one JSON line at a time. Every wait has a real-time limit.
#include <string>
#include <sys/types.h>
#include <vector>

class ClientProcess {
public:
    ClientProcess() = default;
    ~ClientProcess();  // kills a process still running, removes the folder
    ClientProcess(const ClientProcess&) = delete;
    ClientProcess& operator=(const ClientProcess&) = delete;

    // Starts the client with --headless --control and the extra arguments; true once its socket
    // answers.
    bool Start(const std::vector<std::string>& extraArguments, std::string& error);
    // One command line; the answer line (empty when the client did not answer in time).
    std::string Send(const std::string& line);
    // The next answer line, for commands sent together in one write.
    std::string Receive();
    // Waits for the process to end; false past the limit. The exit code of a normal exit, else -1.
    bool WaitForExit(int& exitCode);
    const std::string& Folder() const { return m_folder; }
    // What the process wrote on stdout and stderr.
    std::string Output() const;

    // Runs the client with arguments and environment changes ("NAME=value", "NAME" to unset) to its
    // end; the exit code and the output.
    static int RunToEnd(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                        std::string& output);

    // The text of a string member of a JSON answer ("" when absent).
    static std::string StringMember(const std::string& answer, const std::string& name);

private:
    std::string m_folder;
    pid_t m_pid = -1;
    int m_socket = -1;
    std::string m_pending;
};
