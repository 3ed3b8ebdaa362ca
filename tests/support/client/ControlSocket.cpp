/*
 * Cuts the byte stream of a control socket into lines, taking a line from the caller's buffer
 * first and reading more only when the buffer holds none.
 */
#include "ControlSocket.h"

#include <chrono>
#include <poll.h>
#include <unistd.h>

namespace {

long long SteadyNowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

std::string ReadControlLine(int socket, std::string& pending, int limitMs)
{
    // One deadline covers the whole line, so bytes trickling in do not extend the wait.
    const long long end = SteadyNowMs() + limitMs;
    for (;;) {
        const std::size_t newline = pending.find('\n');
        if (newline != std::string::npos) {
            std::string answer = pending.substr(0, newline);
            pending.erase(0, newline + 1);
            return answer;
        }
        pollfd ready{socket, POLLIN, 0};
        const long long left = end - SteadyNowMs();
        // An incomplete line stays in pending for the next call.
        if (left <= 0 || poll(&ready, 1, static_cast<int>(left)) <= 0) {
            return "";
        }
        char buffer[4096];
        const ssize_t got = read(socket, buffer, sizeof(buffer));
        if (got <= 0) {
            return "";
        }
        pending.append(buffer, static_cast<std::size_t>(got));
    }
}
