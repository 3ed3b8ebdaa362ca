/*
 * Accepts loopback connections on a Qt listener and encrypts each as the server side, keeping
 * counters and received bytes that tests can inspect. The listener hands each raw descriptor to
 * the shared state, which wraps it in a socket and makes it the current client. Signal handlers
 * then update the counters and buffer as the event loop runs. Listen must succeed before Port
 * gives a usable number.
 */
#include "LoopbackTlsServer.h"

#include <QPointer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>

#include "ServerTls_p.h"

namespace tolvo::test {

namespace {

class Listener : public QTcpServer {
public:
    explicit Listener(LoopbackTlsServer::Impl& owner) : m_owner(owner) {}

protected:
    // Replaces Qt's default handling, so no connection enters the pending queue and
    // nextPendingConnection has nothing to return.
    void incomingConnection(qintptr descriptor) override;

private:
    LoopbackTlsServer::Impl& m_owner;
};

}  // namespace

struct LoopbackTlsServer::Impl {
    Mode mode = Mode::Tls;
    QSslConfiguration config;
    std::unique_ptr<Listener> listener;
    // Non-owning: the listener is the socket's parent, and this pointer turns null once the socket
    // is destroyed.
    QPointer<QSslSocket> client;
    std::string received;
    bool reading = true;
    int accepted = 0;
    int encrypted = 0;
    int handshakeFailures = 0;

    void ReadAvailable()
    {
        if (client && reading) received += client->readAll().toStdString();
    }

    void Accept(qintptr descriptor)
    {
        // Counted before the descriptor is adopted, so a failed adoption still raises the count
        // and leaves the previous client in place.
        ++accepted;
        auto* socket = new QSslSocket(listener.get());
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        if (client) client->abort();
        client = socket;
        received.clear();
        if (mode == Mode::TcpOnly) return;
        socket->setSslConfiguration(config);
        // Bounds what Qt buffers while reading is off; without a limit it would keep draining the
        // connection and the peer would never feel back-pressure.
        socket->setReadBufferSize(16 * 1024);
        QObject::connect(socket, &QSslSocket::encrypted, socket, [this] { ++encrypted; });
        QObject::connect(socket, &QSslSocket::sslErrors, socket, [this](const QList<QSslError>&) { ++handshakeFailures; });
        QObject::connect(socket, &QAbstractSocket::errorOccurred, socket, [this, socket](QAbstractSocket::SocketError e) {
            // A peer closing before encryption is not counted through this test, but another error
            // at that stage, such as a reset network, is.
            if (e == QAbstractSocket::SslHandshakeFailedError || (!socket->isEncrypted() && e != QAbstractSocket::RemoteHostClosedError)) {
                ++handshakeFailures;
            }
        });
        QObject::connect(socket, &QIODevice::readyRead, socket, [this] { ReadAvailable(); });
        socket->startServerEncryption();
    }
};

namespace {

// Defined down here because the call needs Impl to be a complete type.
void Listener::incomingConnection(qintptr descriptor)
{
    m_owner.Accept(descriptor);
}

}  // namespace

LoopbackTlsServer::LoopbackTlsServer(const TestCertificateAuthority::ServerCertificate& certificate, Mode mode)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->mode = mode;
    m_impl->config = detail::MakeServerConfiguration(certificate);
    m_impl->listener = std::make_unique<Listener>(*m_impl);
}

LoopbackTlsServer::~LoopbackTlsServer()
{
    // Stop accepting first, then silence the sockets, then delete the listener with its child
    // sockets, all while the Impl their handlers capture is still alive.
    m_impl->listener->close();
    detail::AbortSockets(*m_impl->listener);
    m_impl->listener.reset();
}

bool LoopbackTlsServer::Listen()
{
    return m_impl->listener->listen(QHostAddress::LocalHost, 0);
}

unsigned short LoopbackTlsServer::Port() const
{
    return m_impl->listener->serverPort();
}

int LoopbackTlsServer::AcceptedCount() const { return m_impl->accepted; }
int LoopbackTlsServer::EncryptedCount() const { return m_impl->encrypted; }
int LoopbackTlsServer::HandshakeFailureCount() const { return m_impl->handshakeFailures; }
const std::string& LoopbackTlsServer::Received() const { return m_impl->received; }
void LoopbackTlsServer::ClearReceived() { m_impl->received.clear(); }

void LoopbackTlsServer::Send(const std::string& bytes)
{
    if (m_impl->client) m_impl->client->write(bytes.data(), static_cast<qint64>(bytes.size()));
}

void LoopbackTlsServer::CloseClient()
{
    if (m_impl->client) m_impl->client->disconnectFromHost();
}

void LoopbackTlsServer::SetReading(bool reading)
{
    m_impl->reading = reading;
    // Bytes already buffered may bring no further readyRead, so turning reading on collects them
    // at once; turning it off makes this call a no-op.
    m_impl->ReadAvailable();
}

bool LoopbackTlsServer::IsClientConnected() const
{
    return m_impl->client && m_impl->client->state() == QAbstractSocket::ConnectedState;
}

}  // namespace tolvo::test
