/*
 * Incoming bytes gather in m_input, are cut into request heads at each blank line and are answered
 * in order on the same connection. HandleRequest checks the shape and parameters of a head;
 * AnswerForDevice then looks up the device and either hands out a challenge or checks the access
 * token. A token that passes fills m_phone, which is what lets Send push messages. The session
 * owns its socket, but leaves its own removal to the server when the socket disconnects.
 */
#include "StreamSession.h"

#include "ChunkWriter.h"
#include "QueryString.h"
#include "StreamServer.h"

#include <QDebug>
#include <QSslSocket>
#include <QTimer>

namespace {

// A request head longer than this is no request of the client's.
const int MAX_REQUEST_BYTES = 8192;

const char* ReasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    default: return "Internal Server Error";
    }
}

} // namespace

StreamSession::StreamSession(int id, QSslSocket* socket, StreamServer& server, int pingIntervalMs)
    : m_id(id), m_socket(socket), m_server(server)
{
    QObject::connect(m_socket, &QIODevice::readyRead, &m_context, [this]() { OnReadable(); });
    // The session does not delete itself here: this runs inside a signal of the very socket the
    // destructor deletes.
    QObject::connect(m_socket, &QAbstractSocket::disconnected, &m_context,
                     [this]() { m_server.ScheduleRemoval(m_id); });
    // An interval of zero or less leaves the session without a timer, so it sends no pings.
    if (pingIntervalMs > 0) {
        m_pingTimer = new QTimer(&m_context);
        QObject::connect(m_pingTimer, &QTimer::timeout, &m_context, [this]() {
            // A chunk ahead of the first response header would stand where the client expects a
            // status line, so ticks write nothing until Answer has run.
            if (m_answered) {
                m_socket->write(ChunkWriter::Ping());
            }
        });
        m_pingTimer->start(pingIntervalMs);
    }
    // Bytes that arrived before readyRead was connected raise no further signal by themselves, so
    // they are read here.
    if (m_socket->bytesAvailable() > 0) {
        OnReadable();
    }
}

StreamSession::~StreamSession()
{
    // Must come before abort(), which emits disconnected on an open socket and would ask the
    // server to remove a session already being destroyed.
    QObject::disconnect(m_socket, nullptr, &m_context, nullptr);
    m_socket->abort();
    delete m_socket;
}

bool StreamSession::Serves(const QString& phone) const
{
    // Before authentication m_phone is empty, so without the first test an empty phone would match
    // it.
    return !m_phone.isEmpty() && m_phone == phone && m_socket->state() == QAbstractSocket::ConnectedState;
}

bool StreamSession::Send(const QByteArray& message)
{
    // Asking with the session's own phone reduces the test to "authenticated and still connected".
    if (!Serves(m_phone)) {
        return false;
    }
    // Read again for each message, so a changed fault applies to sessions that are already open.
    const ChunkMode mode = m_server.Faults().chunkMode;
    m_socket->write(ChunkWriter::Frame(message, mode));
    // disconnectFromHost() still writes out the buffered part of the frame; abort() would discard
    // it.
    if (mode == ChunkMode::TRUNCATED) {
        m_socket->disconnectFromHost();
    }
    return true;
}

void StreamSession::SendRaw(const QByteArray& bytes)
{
    m_socket->write(bytes);
}

void StreamSession::Close()
{
    m_socket->abort();
}

void StreamSession::OnReadable()
{
    // One read may hold several requests or only part of one. Two complete heads followed by "GET
    // /1" give two calls of HandleRequest, and "GET /1" waits in m_input for the next read.
    m_input.append(m_socket->readAll());
    qsizetype end = -1;
    while ((end = m_input.indexOf("\r\n\r\n")) >= 0) {
        const QByteArray head = m_input.left(end);
        m_input.remove(0, end + 4);
        HandleRequest(head);
        if (m_socket->state() != QAbstractSocket::ConnectedState) {
            return;
        }
    }
    // Measured after the complete heads are taken out, so only an unfinished rest counts: 8192
    // bytes go on waiting, 8193 end the connection.
    if (m_input.size() > MAX_REQUEST_BYTES) {
        m_server.Unexpected().Record(QStringLiteral("stream: request head too long"));
        m_socket->abort();
    }
}

void StreamSession::Answer(int status, const QByteArray& json)
{
    const QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + " " + ReasonPhrase(status)
                            + "\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n"
                              "Connection: keep-alive\r\n\r\n";
    // Header and answer go out in one write, so no ping or message can get between them.
    m_socket->write(head + ChunkWriter::Chunk(json));
    m_answered = true;
}

void StreamSession::HandleRequest(const QByteArray& head)
{
    const QList<QByteArray> line = head.left(head.indexOf("\r\n")).split(' ');
    const QByteArray target = line.size() == 3 ? line[1] : QByteArray();
    // For "/1/stream?udid=a&format=b" mark is 9: the path is "/1/stream" and the query
    // "udid=a&format=b". Without a '?' the whole target is the path and the query is empty.
    const qsizetype mark = target.indexOf('?');
    const QByteArray path = mark < 0 ? target : target.left(mark);
    const QueryString query = QueryString::Parse(mark < 0 ? QByteArray() : target.mid(mark + 1));
    // Built ahead of the checks because the log lines of all outcomes below begin with it. The
    // query goes in through Masked(), not as it was received.
    const QString described = QStringLiteral("stream: ") + QString::fromLatin1(line.value(0)) + QLatin1Char(' ')
                              + QString::fromLatin1(path) + QLatin1Char('?') + query.Masked();
    if (line.size() != 3 || line[0] != "GET" || line[2] != "HTTP/1.1" || path != "/1/stream") {
        m_server.Unexpected().Record(described + QStringLiteral(": not a stream request"));
        Answer(404, "{\"status\":-1}");
        return;
    }
    // Comes after the shape check, so a request that is not for the stream still gets its 404
    // while this fault is on.
    if (m_server.Faults().streamSilent) {
        qInfo().noquote() << described << "-> not answered";
        return;
    }
    for (const char* key : {"udid", "format"}) {
        if (!query.Has(QLatin1String(key))) {
            m_server.Unexpected().Record(described + QStringLiteral(": no ") + QLatin1String(key));
            Answer(400, "{\"status\":-1}");
            return;
        }
    }
    // The status tells which one is missing: -102 when only current_time is, -101 when gennum is,
    // even if both are.
    if (!query.Has(QStringLiteral("gennum")) || !query.Has(QStringLiteral("current_time"))) {
        m_server.Unexpected().Record(described + QStringLiteral(": no gennum or current_time"));
        Answer(400, query.Has(QStringLiteral("gennum")) ? "{\"status\":-102}" : "{\"status\":-101}");
        return;
    }
    AnswerForDevice(query, described);
}

void StreamSession::AnswerForDevice(const QueryString& query, const QString& described)
{
    DeviceRecord device;
    const QString udid = query.Value(QStringLiteral("udid"));
    auto found = m_server.Registration().FindDevice(udid, device);
    // A revoked device gets a 200 with a reply code in the body, unlike an unknown one, which gets
    // an HTTP error below.
    if (found == RegistrationService::Auth::REVOKED) {
        qInfo().noquote() << described << "-> revoked";
        Answer(200, "{\"reply\":4}");
        return;
    }
    if (found != RegistrationService::Auth::OK) {
        qInfo().noquote() << described << "-> unknown device";
        Answer(found == RegistrationService::Auth::UNKNOWN_DEVICE ? 403 : 500, "{\"status\":-1}");
        return;
    }
    // A known device without a token is at the first step: it gets a challenge, and the connection
    // stays unauthenticated until a later request brings the token.
    if (!query.Has(QStringLiteral("access_token"))) {
        QByteArray challenge;
        if (!m_server.Registration().IssueChallenge(device, challenge)) {
            Answer(500, "{\"status\":-1}");
            return;
        }
        qInfo().noquote() << described << "-> challenge";
        Answer(200, "{\"challenge\":\"" + challenge + "\"}");
        return;
    }
    // Checked on each request that carries a token, including the repeats on a connection that is
    // already authenticated.
    if (m_server.Registration().Authenticate(udid, query.Value(QStringLiteral("access_token")), device)
        != RegistrationService::Auth::OK) {
        qInfo().noquote() << described << "-> wrong answer";
        Answer(401, "{\"status\":-100}");
        return;
    }
    // Has to be read before m_phone is set below; it keeps the client's repeats from reporting a
    // new stream each time.
    const bool firstTime = m_phone.isEmpty();
    m_udid = udid;
    m_phone = device.phone;
    const bool wantsBook = m_server.Messaging().WantsAddressBook(m_phone);
    qInfo().noquote() << described << "-> connected" << m_phone;
    Answer(200, wantsBook ? "{\"status\":0,\"should_share_address_book\":true}" : "{\"status\":0}");
    // Comes after Answer so that messages sent in response follow the answer chunk, which must
    // directly follow the header.
    if (firstTime) {
        m_server.Messaging().OnStreamAuthenticated(m_phone);
    }
}
