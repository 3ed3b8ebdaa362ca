/*
 * Turns lines of JSON from a local socket into actions on the simulated phone and writes one JSON
 * line back for each command. Serve takes complete lines from a connection and passes them to
 * Handle, which finds the handler by the command's name and encodes its Outcome. On virtual time
 * Handle also lets the loop settle before it answers. Because a command can run the loop, Serve
 * can be entered again or lose its socket while Handle is still working, and its flag and guard
 * exist for that. A quit only raises a flag in Handle; Serve ends the application once the answer
 * is written.
 */
#include "ControlServer_p.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <functional>
#include <map>
#include <vector>

#include "pal/runtime/EventLoop.h"
#include "pal/test/ui/Ui.h"
#include "PhoneDevice_p.h"

namespace pal::simulator {

using pal::test::ui::Ui;

namespace {

// Real time a command may take to settle on virtual time, and wait-idle's default.
constexpr long long IDLE_LIMIT_MS = 10000;
// A command line longer than this is refused and the connection closed (nothing sends such lines).
constexpr qsizetype MAX_LINE_BYTES = 1 << 20;
// Bounds the wait for the last answer to leave the socket, because the loop that would otherwise
// send it is about to stop.
constexpr int QUIT_FLUSH_MS = 2000;

// The values end up at the top level of the answer, beside "ok"; the error is sent only when ok is
// false.
struct Outcome {
    bool ok = true;
    std::string error;
    QJsonObject values;
};

Outcome Failed(const std::string& error)
{
    Outcome outcome;
    outcome.ok = false;
    outcome.error = error;
    return outcome;
}

// The error text is dropped on success, so a leftover message does not reach the client.
Outcome FromDriver(bool ok, const std::string& error)
{
    return ok ? Outcome() : Failed(error);
}

// Both must be JSON numbers; a text such as "10" does not count as a coordinate.
bool HasPoint(const QJsonObject& command) { return command.value("x").isDouble() && command.value("y").isDouble(); }
// A missing or non-numeric value reads as 0, so callers that must tell the two apart test isDouble
// first.
int IntOf(const QJsonObject& command, const char* key) { return command.value(key).toInt(); }
std::string TextOf(const QJsonObject& command, const char* key) { return command.value(key).toString().toStdString(); }

// tap and longpress share their addressing: a control by name, a list row, or a screen point.
Outcome Touch(const QJsonObject& command, bool longPress)
{
    std::string error;
    // The forms are tried in this order, so a command with both a list and a name addresses the
    // list row. Without an index the row is 0.
    if (command.value("list").isString()) {
        const std::string list = TextOf(command, "list");
        const int index = IntOf(command, "index");
        const bool ok = longPress ? Ui::LongPressItem(list, index) : Ui::TapItem(list, index);
        return FromDriver(ok, Ui::LastError());
    }
    if (command.value("name").isString()) {
        const std::string name = TextOf(command, "name");
        return FromDriver(longPress ? Ui::LongPress(name) : Ui::Tap(name), Ui::LastError());
    }
    if (HasPoint(command)) {
        const int x = IntOf(command, "x");
        const int y = IntOf(command, "y");
        const bool ok = longPress ? PhoneDevice::LongPressAt(x, y, error) : PhoneDevice::TapAt(x, y, error);
        return FromDriver(ok, error);
    }
    return Failed("give a name, a list and index, or x and y");
}

Outcome Key(const QJsonObject& command)
{
    int code = 0;
    // A numeric code wins over a name and is passed on without a look at the known names.
    if (command.value("code").isDouble()) {
        code = IntOf(command, "code");
    } else if (!PhoneDevice::KeyCodeFromName(TextOf(command, "name"), code)) {
        return Failed("unknown key: give a code or one of power, ok, clear, camera, enter, backspace, menu, "
                      "side-up, side-down");
    }
    std::string error;
    // The error is passed by reference, so FromDriver reads what PressKey wrote, in whichever
    // order the arguments are evaluated.
    return FromDriver(PhoneDevice::PressKey(code, command.value("long").toBool(), error), error);
}

Outcome Footer(const QJsonObject& command)
{
    if (!command.value("index").isDouble()) {
        return Failed("footer needs an index");
    }
    std::string error;
    return FromDriver(PhoneDevice::TapFooterItem(IntOf(command, "index"), error), error);
}

Outcome Relaunch(const QJsonObject& command)
{
    std::vector<std::string> arguments;
    // Missing args give an empty array and so a relaunch without extra arguments. One element that
    // is not a text refuses the command before anything is sent.
    for (const QJsonValue& argument : command.value("args").toArray()) {
        if (!argument.isString()) {
            return Failed("relaunch args are texts");
        }
        arguments.push_back(argument.toString().toStdString());
    }
    std::string error;
    return FromDriver(PhoneDevice::Relaunch(arguments, error), error);
}

Outcome Rotate(const QJsonObject& command)
{
    const std::string wanted = TextOf(command, "orientation");
    if (!wanted.empty() && wanted != "portrait" && wanted != "landscape") {
        return Failed("orientation is portrait or landscape");
    }
    // Without an orientation the phone turns to the other one. The answer reads the orientation
    // back from the device instead of repeating the request.
    PhoneDevice::SetLandscape(wanted.empty() ? !PhoneDevice::IsLandscape() : wanted == "landscape");
    Outcome outcome;
    outcome.values["orientation"] = PhoneDevice::IsLandscape() ? "landscape" : "portrait";
    return outcome;
}

Outcome WaitIdle(const QJsonObject& command)
{
    const long long limit = command.value("limit_ms").isDouble() ? command.value("limit_ms").toInteger() : IDLE_LIMIT_MS;
    if (!pal::runtime::EventLoop::GetInstance().RunUntilIdle(limit)) {
        return Failed("still busy after the limit");
    }
    return Outcome();
}

Outcome Advance(const QJsonObject& command, bool virtualTime)
{
    if (!virtualTime) {
        return Failed("advance needs --virtual-time");
    }
    // The default of -1 sends a missing, textual or fractional ms into the same refusal as a
    // negative one; 0 is accepted.
    const long long ms = command.value("ms").toInteger(-1);
    if (ms < 0) {
        return Failed("ms is a whole number of milliseconds, not negative");
    }
    auto& loop = pal::runtime::EventLoop::GetInstance();
    static_cast<void>(loop.AdvanceClock(ms));
    Outcome outcome;
    // Read after the advance, so the client learns where the clock really stands.
    outcome.values["now_ms"] = static_cast<qint64>(loop.NowMs());
    return outcome;
}

using Handler = std::function<Outcome(const QJsonObject&)>;

// Adding a command means adding an entry here; "quit" has none because Handle deals with it before
// the lookup. The advance entry captures the clock mode, since handlers see only the command
// itself.
std::map<std::string, Handler> MakeHandlers(bool virtualTime)
{
    std::map<std::string, Handler> handlers;
    handlers["tap"] = [](const QJsonObject& c) { return Touch(c, false); };
    handlers["longpress"] = [](const QJsonObject& c) { return Touch(c, true); };
    handlers["type"] = [](const QJsonObject& c) {
        return FromDriver(Ui::Type(TextOf(c, "name"), TextOf(c, "text")), Ui::LastError());
    };
    handlers["key"] = Key;
    handlers["back"] = [](const QJsonObject&) {
        std::string error;
        return FromDriver(PhoneDevice::Back(error), error);
    };
    handlers["footer"] = Footer;
    handlers["relaunch"] = Relaunch;
    handlers["rotate"] = Rotate;
    handlers["snapshot"] = [](const QJsonObject&) {
        Outcome outcome;
        outcome.values["snapshot"] = QString::fromStdString(Ui::Snapshot());
        return outcome;
    };
    handlers["png"] = [](const QJsonObject& c) {
        if (TextOf(c, "path").empty()) {
            return Failed("png needs a path");
        }
        return FromDriver(Ui::Png(TextOf(c, "path")), Ui::LastError());
    };
    handlers["wait-idle"] = WaitIdle;
    handlers["advance"] = [virtualTime](const QJsonObject& c) { return Advance(c, virtualTime); };
    handlers["screen"] = [](const QJsonObject& c) {
        if (!c.value("on").isBool()) {
            return Failed("screen needs on: true or false");
        }
        PhoneDevice::SetScreenOn(c.value("on").toBool());
        return Outcome();
    };
    handlers["foreground"] = [](const QJsonObject&) {
        PhoneDevice::SetForeground(true);
        return Outcome();
    };
    handlers["background"] = [](const QJsonObject&) {
        PhoneDevice::SetForeground(false);
        return Outcome();
    };
    return handlers;
}

std::string Encode(const Outcome& outcome)
{
    // The handler's values are copied first, so "ok" and "error" overwrite values of the same
    // name. The compact form has no line breaks, which keeps an answer to one line.
    QJsonObject answer = outcome.values;
    answer["ok"] = outcome.ok;
    if (!outcome.ok) {
        answer["error"] = QString::fromStdString(outcome.error);
    }
    return QJsonDocument(answer).toJson(QJsonDocument::Compact).toStdString();
}

}  // namespace

struct ControlServer::Private {
    bool virtualTime = false;
    std::map<std::string, Handler> handlers;
    QLocalServer server;
    // Raised by Handle and read by Serve, which then takes no further lines from any connection.
    bool quitting = false;

    void Serve(QLocalSocket* socket, ControlServer& owner);
};

ControlServer::ControlServer(bool virtualTime) : d(std::make_unique<Private>())
{
    d->virtualTime = virtualTime;
    d->handlers = MakeHandlers(virtualTime);
}

ControlServer::~ControlServer() = default;

result ControlServer::Listen(const std::string& path, std::string& error)
{
    const QString name = QString::fromStdString(path);
    // A socket file left by an earlier process would make listen fail, so it is removed first.
    QLocalServer::removeServer(name);
    // Must be set before listen to take effect; it limits access to the user who runs the process.
    d->server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!d->server.listen(name)) {
        error = "cannot listen on " + path + ": " + d->server.errorString().toStdString();
        return E_FAILURE;
    }
    QObject::connect(&d->server, &QLocalServer::newConnection, &d->server, [this] {
        while (QLocalSocket* socket = d->server.nextPendingConnection()) {
            // The socket is deleted from the event loop, not inside the signal. The readyRead
            // connection has the socket as its context, so it ends with it.
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] { d->Serve(socket, *this); });
        }
    });
    return E_SUCCESS;
}

void ControlServer::Private::Serve(QLocalSocket* socket, ControlServer& owner)
{
    // A command that runs the loop (wait-idle, virtual time) lets Qt deliver more input meanwhile;
    // the outer call goes on with it, so answers stay in command order.
    if (socket->property("serving").toBool()) {
        return;
    }
    // Handle may run the loop, and in that time the client can disconnect and the socket be
    // deleted. The guard then turns null, and it is tested before each further use.
    QPointer<QLocalSocket> guard(socket);
    socket->setProperty("serving", true);
    // A line that has arrived only in part stays in the socket's buffer until its line feed comes;
    // the next readyRead continues from there. Blank lines are skipped without an answer.
    while (guard && !quitting && socket->canReadLine()) {
        const QByteArray line = socket->readLine(MAX_LINE_BYTES).trimmed();
        if (line.isEmpty()) {
            continue;
        }
        const std::string answer = owner.Handle(line.toStdString());
        if (!guard) {
            return;
        }
        socket->write(answer.c_str(), static_cast<qint64>(answer.size()));
        socket->write("\n", 1);
        socket->flush();
        // The answer has to be out before the loop is told to stop. The raised flag then ends the
        // while, so commands sent after a quit are not run.
        if (quitting) {
            socket->waitForBytesWritten(QUIT_FLUSH_MS);
            PhoneDevice::Quit();
        }
    }
    if (guard) {
        if (socket->bytesAvailable() > MAX_LINE_BYTES) {
            socket->abort();  // a line without end: nothing a driver sends
            return;
        }
        // Only this path makes the connection ready for the next readyRead; the aborted socket
        // above keeps the flag and is not served again.
        socket->setProperty("serving", false);
    }
}

std::string ControlServer::Handle(const std::string& line)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &parseError);
    if (!document.isObject()) {
        return Encode(Failed("not a JSON object: " + parseError.errorString().toStdString()));
    }
    const QJsonObject command = document.object();
    const std::string name = command.value("cmd").toString().toStdString();
    // Returns before the idle run below and does not end the application itself, so the answer can
    // still be sent.
    if (name == "quit") {
        d->quitting = true;
        return Encode(Outcome());
    }
    const auto it = d->handlers.find(name);
    if (it == d->handlers.end()) {
        return Encode(Failed(name.empty() ? "no cmd" : "unknown cmd: " + name));
    }
    Outcome outcome;
    // An exception becomes a failed answer, so the client still gets its line and the connection
    // goes on.
    try {
        outcome = it->second(command);
    } catch (...) {
        outcome = Failed("the command failed inside the UI layer");
    }
    // The loop runs after failed commands too, because outcome.ok is tested last. A tap whose work
    // is still going after 10000 ms is answered with "ok" and "busy" both true.
    if (d->virtualTime && !pal::runtime::EventLoop::GetInstance().RunUntilIdle(IDLE_LIMIT_MS) && outcome.ok) {
        outcome.values["busy"] = true;  // done, but work it started is still running
    }
    return Encode(outcome);
}

}  // namespace pal::simulator
