/*
 * Runs the client program as a child process and drives it from a test, either through a control
 * socket or as a single run to the end. Start makes a temporary folder for the device state,
 * socket and output, launches the client and retries the connection until it succeeds, the client
 * exits or time runs out. After that, Send writes a line and waits for the answer line. The object
 * owns socket, process and folder, and the destructor releases them in that order. RunToEnd uses
 * none of this state and cleans up after itself.
 */
#include "ClientProcess.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "ControlSocket.h"

namespace {

constexpr int START_LIMIT_MS = 60000;   // start-up under the sanitizers
constexpr int ANSWER_LIMIT_MS = 60000;
constexpr int EXIT_LIMIT_MS = 30000;
constexpr int RETRY_MS = 50;

long long NowMs()
{
    // The steady clock keeps deadlines right when the system time is changed during a wait.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(RETRY_MS)); }

// fork + exec with stdout and stderr into a file; environment changes applied in the child.
pid_t Spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            const std::string& outputPath)
{
    const pid_t pid = fork();
    // The parent leaves here; everything below runs in the child and must end in execv or _exit,
    // or two copies of the test would go on running.
    if (pid != 0) {
        return pid;
    }
    const int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out >= 0) {
        dup2(out, 1);
        dup2(out, 2);
    }
    for (const std::string& change : environment) {
        const std::size_t equals = change.find('=');
        // A plain NAME removes the variable and NAME=value sets it. The split is at the first
        // equals sign, so "A=b=c" sets A to "b=c".
        if (equals == std::string::npos) {
            unsetenv(change.c_str());
        } else {
            setenv(change.substr(0, equals).c_str(), change.substr(equals + 1).c_str(), 1);
        }
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    // execv finds the end of the list by this null pointer.
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv failed. _exit skips the exit handlers and stdio buffers copied from
    // the parent, which would otherwise run or be written twice.
    _exit(127);
}

bool WaitPid(pid_t pid, int limitMs, int& exitCode)
{
    const long long end = NowMs() + limitMs;
    for (;;) {
        int status = 0;
        // WNOHANG returns 0 while the child is still running. The check comes before the deadline,
        // so even a limit of 0 finds a child that has already ended.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            // A child ended by a signal has no exit code and is reported as -1.
            exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return true;
        }
        if (done < 0 || NowMs() > end) {
            return false;
        }
        Pause();
    }
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string NewFolder()
{
    // mkdtemp writes the final name into this array, so it cannot be a string literal.
    char pattern[] = "/tmp/tolvo-sim-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made != nullptr ? made : "";
}

}  // namespace

ClientProcess::~ClientProcess()
{
    if (m_socket >= 0) {
        close(m_socket);
    }
    if (m_pid > 0) {
        int code = 0;
        // A child that is still running is killed and then waited for, so no zombie remains and
        // nothing writes to the folder while it is being removed.
        if (!WaitPid(m_pid, 0, code)) {
            kill(m_pid, SIGKILL);
            static_cast<void>(WaitPid(m_pid, EXIT_LIMIT_MS, code));
        }
    }
    if (!m_folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
}

bool ClientProcess::Start(const std::vector<std::string>& extraArguments, std::string& error)
{
    m_folder = NewFolder();
    if (m_folder.empty()) {
        error = "no temporary folder";
        return false;
    }
    const std::string socketPath = m_folder + "/control.sock";
    std::vector<std::string> arguments = {TOLVO_CLIENT_PATH, "--device", m_folder + "/device", "--headless",
                                          "--control", socketPath};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    m_pid = Spawn(arguments, {}, m_folder + "/output.txt");
    const long long end = NowMs() + START_LIMIT_MS;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address was zeroed and one byte is left out of the copy, so the path stays
    // null-terminated.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
    for (;;) {
        // Each attempt gets a new socket, since one whose connect failed cannot portably be used
        // again.
        m_socket = socket(AF_UNIX, SOCK_STREAM, 0);
        if (connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
            return true;
        }
        close(m_socket);
        m_socket = -1;
        int code = 0;
        if (WaitPid(m_pid, 0, code)) {
            // The process has been reaped and its number may be given to another one, so the
            // destructor must not signal it.
            m_pid = -1;
            error = "the client exited with " + std::to_string(code) + ": " + Output();
            return false;
        }
        if (NowMs() > end) {
            error = "the control socket did not open: " + Output();
            return false;
        }
        Pause();
    }
}

// Adds the newline that ends a command. An empty result means that there was no connection or the
// write was incomplete, or comes from Receive.
std::string ClientProcess::Send(const std::string& line)
{
    const std::string out = line + "\n";
    if (m_socket < 0 || write(m_socket, out.data(), out.size()) != static_cast<ssize_t>(out.size())) {
        return "";
    }
    return Receive();
}

std::string ClientProcess::Receive()
{
    return ReadControlLine(m_socket, m_pending, ANSWER_LIMIT_MS);
}

bool ClientProcess::WaitForExit(int& exitCode)
{
    if (m_pid <= 0) {
        return false;
    }
    if (!WaitPid(m_pid, EXIT_LIMIT_MS, exitCode)) {
        // m_pid stays set when the limit passes, so the destructor still ends the process.
        return false;
    }
    m_pid = -1;
    return true;
}

std::string ClientProcess::Output() const { return ReadFile(m_folder + "/output.txt"); }

int ClientProcess::RunToEnd(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                            std::string& output)
{
    const std::string folder = NewFolder();
    std::vector<std::string> command = {TOLVO_CLIENT_PATH, "--device", folder + "/device"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const pid_t pid = Spawn(command, environment, folder + "/output.txt");
    int code = -1;
    if (!WaitPid(pid, EXIT_LIMIT_MS, code)) {
        kill(pid, SIGKILL);
        static_cast<void>(WaitPid(pid, EXIT_LIMIT_MS, code));
        // Tells a run stopped at the limit (-2) from one ended by a signal (-1).
        code = -2;
    }
    // The output has to be read before its folder is removed.
    output = ReadFile(folder + "/output.txt");
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return code;
}

std::string ClientProcess::StringMember(const std::string& answer, const std::string& name)
{
    // Matches only a string value directly after the colon, without a space. A number under that
    // name gives an empty string, just like a missing member.
    const std::string key = "\"" + name + "\":\"";
    std::size_t i = answer.find(key);
    if (i == std::string::npos) {
        return "";
    }
    std::string text;
    for (i += key.size(); i < answer.size() && answer[i] != '"'; ++i) {
        // The backslash is consumed together with the next character, so an escaped quote does not
        // end the value: a\"b gives a"b. Apart from n and t, the escaped character is taken as it
        // stands.
        if (answer[i] == '\\' && i + 1 < answer.size()) {
            const char escaped = answer[++i];
            text += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
        } else {
            text += answer[i];
        }
    }
    return text;
}
