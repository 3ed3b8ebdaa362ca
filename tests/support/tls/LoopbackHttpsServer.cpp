/*
 * Serves canned HTTPS replies to a test from the same thread, driven by socket signals. The
 * listener hands each new connection to Impl, which starts TLS and collects the incoming bytes per
 * socket. Once a whole request is in the buffer it is recorded and given to the handler, and the
 * handler's reply decides whether the server answers, stays silent or drops the connection. Listen
 * must come before Port and BaseUrl, and the event loop must run for anything to be served.
 */
#include "LoopbackHttpsServer.h"

#include <QPointer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>

#include "ServerTls_p.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace tolvo::test {

namespace {

class HttpListener : public QTcpServer {
public:
    explicit HttpListener(LoopbackHttpsServer::Impl& owner) : m_owner(owner) {}

protected:
    // Defined further down, because it calls into Impl, which has to be complete by then.
    void incomingConnection(qintptr descriptor) override;

private:
    LoopbackHttpsServer::Impl& m_owner;
};

bool SameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Strips spaces and tabs at both ends: in " close\t" the first kept character is at 1 and the last
// at 5, so 5 characters remain. Text made only of blanks gives an empty string.
std::string Trim(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Parses one request from the front of buffer; false while it is incomplete.
bool TakeRequest(std::string& buffer, LoopbackHttpsServer::Request& request)
{
    const auto end = buffer.find("\r\n\r\n");
    if (end == std::string::npos) return false;
    const std::string head = buffer.substr(0, end);
    LoopbackHttpsServer::Request r;
    std::size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const auto sp1 = requestLine.find(' ');
    const auto sp2 = requestLine.rfind(' ');
    r.method = requestLine.substr(0, sp1);
    // The target lies between the first and the last space. In "GET /a HTTP/1.1" these are at 3
    // and 6, so 2 characters from position 4 give "/a". With fewer than two spaces it is empty.
    r.target = sp1 == std::string::npos || sp2 <= sp1 ? std::string() : requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
    while (lineEnd != std::string::npos) {
        const std::size_t start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
        const std::string line = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
        const auto colon = line.find(':');
        if (colon != std::string::npos) r.headers.emplace_back(line.substr(0, colon), Trim(line.substr(colon + 1)));
    }
    const std::size_t length = r.HasHeader("Content-Length") ? std::stoul(r.Header("Content-Length")) : 0;
    // Nothing is removed until the body is complete too, so an early call leaves the buffer as it
    // was and the head is parsed again when more bytes arrive.
    if (buffer.size() < end + 4 + length) return false;
    r.body = buffer.substr(end + 4, length);
    // Bytes after this request stay in the buffer as the start of the next one.
    buffer.erase(0, end + 4 + length);
    request = std::move(r);
    return true;
}

std::string Serialize(const LoopbackHttpsServer::Reply& reply)
{
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason + "\r\n";
    for (const auto& [name, value] : reply.headers) out += name + ": " + value + "\r\n";
    // These two fields are added after the handler's own, so a handler that sets them as well
    // would send them twice.
    out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
    out += reply.body;
    return out;
}

}  // namespace

std::string LoopbackHttpsServer::Request::Header(const std::string& name) const
{
    for (const auto& [n, v] : headers) {
        if (SameName(n, name)) return v;
    }
    return std::string();
}

bool LoopbackHttpsServer::Request::HasHeader(const std::string& name) const
{
    return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return SameName(h.first, name); });
}

struct LoopbackHttpsServer::Impl {
    QSslConfiguration config;
    Handler handler;
    std::unique_ptr<HttpListener> listener;
    std::vector<Request> requests;
    // Bytes received but not yet parsed, one entry per connection; the entry goes when its socket
    // disconnects.
    std::map<QSslSocket*, std::string> buffers;

    void Serve(QSslSocket* socket)
    {
        std::string& buffer = buffers[socket];
        buffer += socket->readAll().toStdString();
        Request request;
        while (TakeRequest(buffer, request)) {
            requests.push_back(request);
            Reply reply;
            if (handler) {
                reply = handler(request);
            } else {
                reply.status = 404;
                reply.reason = "Not Found";
            }
            switch (reply.action) {
            case Reply::Action::Stall:
                // The connection stays open with no answer, so the client has to run into its own
                // time limit.
                return;
            case Reply::Action::Close:
                // Aborting can emit disconnected at once, which erases the entry that buffer
                // refers to. The method must therefore return without touching buffer again.
                socket->abort();
                return;
            case Reply::Action::Respond:
                socket->write(QByteArray::fromStdString(Serialize(reply)));
                // Closes only after the written reply has gone out.
                socket->disconnectFromHost();
                return;
            }
        }
    }

    void Accept(qintptr descriptor)
    {
        auto* socket = new QSslSocket(listener.get());
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        // The handshake uses this configuration, so it has to be set before encryption starts.
        socket->setSslConfiguration(config);
        QObject::connect(socket, &QIODevice::readyRead, socket, [this, socket] { Serve(socket); });
        QObject::connect(socket, &QAbstractSocket::disconnected, socket, [this, socket] {
            buffers.erase(socket);
            socket->deleteLater();
        });
        socket->startServerEncryption();
    }
};

namespace {

void HttpListener::incomingConnection(qintptr descriptor)
{
    m_owner.Accept(descriptor);
}

}  // namespace

LoopbackHttpsServer::LoopbackHttpsServer(const TestCertificateAuthority::ServerCertificate& certificate, Handler handler)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->config = detail::MakeServerConfiguration(certificate);
    m_impl->handler = std::move(handler);
    m_impl->listener = std::make_unique<HttpListener>(*m_impl);
}

LoopbackHttpsServer::~LoopbackHttpsServer()
{
    // The sockets' signal handlers use the buffers map, and the members of Impl are destroyed last
    // to first, the map before the listener. Ending the listener here keeps the map alive for as
    // long as a socket can still report a disconnect.
    m_impl->listener->close();
    detail::AbortSockets(*m_impl->listener);
    m_impl->listener.reset();
}

bool LoopbackHttpsServer::Listen()
{
    // Port 0 lets the system choose a free port, so servers in parallel tests do not collide.
    return m_impl->listener->listen(QHostAddress::LocalHost, 0);
}

unsigned short LoopbackHttpsServer::Port() const
{
    return m_impl->listener->serverPort();
}

std::string LoopbackHttpsServer::BaseUrl() const
{
    return "https://localhost:" + std::to_string(Port());
}

void LoopbackHttpsServer::SetHandler(Handler handler)
{
    m_impl->handler = std::move(handler);
}

const std::vector<LoopbackHttpsServer::Request>& LoopbackHttpsServer::Requests() const
{
    // This is the live list: it can grow whenever the event loop runs, so references to its
    // elements do not outlast that.
    return m_impl->requests;
}

}  // namespace tolvo::test
