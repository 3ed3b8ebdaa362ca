/*
 * Listens for TLS connections on the IPv4 and IPv6 loopback addresses and turns each accepted
 * socket into a StreamSession stored under a growing id. The sending, dropping and online checks
 * walk that one map and pick sessions by phone. Sessions get a reference to the server and are
 * erased through a queued call, so the map does not change under a running loop.
 */
#include "StreamServer.h"

#include "CertificateAuthority.h"

#include <QDebug>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

namespace {

// A client that opens a connection but never finishes its handshake is dropped after this long.
const int HANDSHAKE_TIMEOUT_MS = 10000;

} // namespace

StreamServer::StreamServer(const ServiceConfig& config, RegistrationService& registration,
                           MessagingService& messaging, const FaultSettings& faults, UnexpectedRequests& unexpected)
    : m_config(config), m_registration(registration), m_messaging(messaging), m_faults(faults),
      m_unexpected(unexpected)
{
}

StreamServer::~StreamServer()
{
    // The sessions hold a reference to this server, so they are destroyed while all its members
    // still exist.
    m_sessions.clear();
}

bool StreamServer::Listen(const CertificateAuthority& authority, int port, QString& error)
{
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setLocalCertificate(authority.ServerCertificate());
    ssl.setPrivateKey(authority.ServerKey());
    ssl.setPeerVerifyMode(QSslSocket::VerifyNone);
    for (QSslServer* server : {&m_server, &m_serverIpv6}) {
        server->setSslConfiguration(ssl);
        server->setHandshakeTimeout(HANDSHAKE_TIMEOUT_MS);
        // Both listeners share one handler. With m_context as the receiver, Qt drops the
        // connection when that object is destroyed, so the captured pointer is not used
        // afterwards.
        QObject::connect(server, &QTcpServer::pendingConnectionAvailable, &m_context,
                         [this, server]() { Accept(*server); });
    }
    if (!m_server.listen(QHostAddress::LocalHost, static_cast<quint16>(port))) {
        error = QStringLiteral("cannot listen on stream port %1: ").arg(port) + m_server.errorString();
        return false;
    }
    // Port 0 lets the system choose, so the actual number is read back and the IPv6 listener is
    // given the same one. Only the IPv4 listener decides whether Listen succeeds.
    m_port = m_server.serverPort();
    (void)m_serverIpv6.listen(QHostAddress::LocalHostIPv6, static_cast<quint16>(m_port));
    return true;
}

void StreamServer::Accept(QSslServer& server)
{
    // One signal may stand for several waiting connections, so the queue is emptied each time.
    while (server.hasPendingConnections()) {
        auto* socket = qobject_cast<QSslSocket*>(server.nextPendingConnection());
        if (socket == nullptr) {
            continue;
        }
        // Qt makes the socket a child of its listener. Once detached it is no longer deleted with
        // the listener, which is why the refused branch below calls deleteLater itself.
        socket->setParent(nullptr);
        if (m_faults.refuseStream) {
            qInfo() << "stream: connection refused by fault";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        const int id = m_nextId++;
        m_sessions.emplace(id, std::make_unique<StreamSession>(id, socket, *this, m_config.pingIntervalMs));
    }
}

void StreamServer::ScheduleRemoval(int id)
{
    // A zero timer runs the erase after control returns to the event loop, so a session is not
    // destroyed in the middle of its own method. An id already gone is simply not found.
    QTimer::singleShot(0, &m_context, [this, id]() { m_sessions.erase(id); });
}

bool StreamServer::SendToPhone(const QString& phone, const QByteArray& message)
{
    bool sent = false;
    for (const auto& [id, session] : m_sessions) {
        // The loop goes on after a success, so a phone with two streams gets the message on both;
        // one successful Send is enough for true.
        if (session->Serves(phone) && session->Send(message)) {
            sent = true;
        }
    }
    return sent;
}

bool StreamServer::IsOnline(const QString& phone) const
{
    for (const auto& [id, session] : m_sessions) {
        if (session->Serves(phone)) {
            return true;
        }
    }
    return false;
}

int StreamServer::SendRawToPhone(const QString& phone, const QByteArray& bytes)
{
    int count = 0;
    for (const auto& [id, session] : m_sessions) {
        // Selection here compares Phone() directly instead of asking Serves(), as SendToPhone
        // does. The result counts the streams selected.
        if (phone.isEmpty() || session->Phone() == phone) {
            session->SendRaw(bytes);
            ++count;
        }
    }
    return count;
}

int StreamServer::Drop(const QString& phone)
{
    int count = 0;
    for (const auto& [id, session] : m_sessions) {
        if (phone.isEmpty() || session->Phone() == phone) {
            session->Close();
            ++count;
        }
    }
    return count;
}
