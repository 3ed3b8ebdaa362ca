#pragma once
// The headless mode's driver: a local (UNIX) socket; each line a client writes is one JSON command,
// answered by one JSON line, in order. Commands ("cmd"):
//   tap {name | x,y | list,index}, longpress {the same}, type {name, text}, key {code | name, long},
//   back, footer {index}, relaunch {args: [texts], after the program's name}, rotate {orientation:
//   "portrait"|"landscape", default the other one}, snapshot, png {path},
//   wait-idle {limit_ms}, advance {ms} (virtual time only), screen {on}, foreground, background, quit.
// Answers are {"ok":true, ...} or {"ok":false,"error":"..."}. On virtual time every command runs the
// loop until idle before it answers, so the next snapshot shows its effects; on the real clock the
// client waits with wait-idle or polls snapshots. "quit" answers, then ends the application in order.
#include <memory>
#include <string>

#include "pal/base/Result.h"

namespace pal::simulator {

class ControlServer {
public:
    explicit ControlServer(bool virtualTime);
    ~ControlServer();

    // Listens on the path (a stale socket file there is replaced).
    [[nodiscard]] result Listen(const std::string& path, std::string& error);
    // One command line to its answer (without the line feed).
    std::string Handle(const std::string& line);

    ControlServer(const ControlServer&) = delete;
    ControlServer& operator=(const ControlServer&) = delete;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace pal::simulator
