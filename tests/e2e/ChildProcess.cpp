/*
 * Runs a program with fork and execve and follows it by polling waitpid without blocking, so that
 * each wait can give up at a deadline. The pid field carries the state: positive from a successful
 * fork until the child is reaped, -1 at other times. Whichever call reaps the child resets it, and
 * the exit status can be collected only once: if IsRunning notices the end first, a later
 * WaitForExit returns false.
 */
#include "ChildProcess.h"

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int POLL_MS = 50;
constexpr int REAP_LIMIT_MS = 30000;

}  // namespace

long long SteadyNowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool WaitUntil(const std::function<bool()>& condition, int limitMs)
{
    const long long end = SteadyNowMs() + limitMs;
    for (;;) {
        // Tested before the deadline, so a limit of 0 still gives one try and a condition that
        // comes true during the last sleep still counts.
        if (condition()) {
            return true;
        }
        if (SteadyNowMs() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MS));
    }
}

ChildProcess::~ChildProcess()
{
    if (m_pid > 0) {
        Kill();
    }
}

bool ChildProcess::Start(const std::vector<std::string>& arguments, const std::string& outputPath)
{
    if (arguments.empty() || m_pid > 0) {
        return false;
    }
    m_outputPath = outputPath;
    // Everything the child needs is built before fork: between fork and exec only
    // async-signal-safe calls are allowed (this process runs threads).
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    // Appending keeps the output of earlier runs when the same path is used again.
    const int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (out < 0) {
        return false;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out, 1);
        dup2(out, 2);
        close(out);
        // There is no PATH search. execve returns only on failure, which shows up as exit code 127
        // because Start has already returned true.
        execve(argv[0], argv.data(), environ);
        _exit(127);
    }
    close(out);
    if (pid < 0) {
        return false;
    }
    m_pid = pid;
    return true;
}

bool ChildProcess::IsRunning()
{
    if (m_pid <= 0) {
        return false;
    }
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = -1;
        return false;
    }
    return true;
}

void ChildProcess::Kill()
{
    if (m_pid <= 0) {
        return;
    }
    kill(m_pid, SIGKILL);
    int code = 0;
    (void)WaitForExit(REAP_LIMIT_MS, code);
}

bool ChildProcess::WaitForExit(int limitMs, int& exitCode)
{
    if (m_pid <= 0) {
        return false;
    }
    int status = 0;
    pid_t done = 0;
    const bool ended = WaitUntil(
        [&] {
            // 0 means still running; -1 (nothing to wait for) ends the wait too and gives exitCode
            // -1.
            done = waitpid(m_pid, &status, WNOHANG);
            return done != 0;
        },
        limitMs);
    if (!ended) {
        return false;
    }
    m_pid = -1;
    exitCode = done > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
}

std::string ChildProcess::Output() const
{
    std::ifstream in(m_outputPath);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
