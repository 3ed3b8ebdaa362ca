/*
 * Speaks the client side of the stream protocol over a TLS socket, with every wait running the
 * fixture's event loop so that the service in the same process can make progress. Received bytes
 * collect in one buffer, from which TryParse removes response headers and one whole chunk at a
 * time; NextChunk and NextMessage build on it. Authenticate needs an established connection and
 * sends two requests over it, the second carrying the computed answer.
 */
#include "StreamTestClient.h"

#include "ServiceFixture.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QSslConfiguration>

bool StreamTestClient::Connect(int port, const QByteArray& caPem, int limitMs)
{
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    // This replaces the system's CA list, so with peer verification on, a certificate from any
    // other authority fails the handshake.
    ssl.setCaCertificates(QSslCertificate::fromData(caPem, QSsl::Pem));
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    m_socket.setSslConfiguration(ssl);
    m_socket.connectToHostEncrypted(QStringLiteral("localhost"), static_cast<quint16>(port));
    (void)ServiceFixture::WaitFor(
        [this]() { return m_socket.isEncrypted() || m_socket.state() == QAbstractSocket::UnconnectedState; }, limitMs);
    // The wait also ends when the connection fails, so the result has to come from the encryption
    // state.
    return m_socket.isEncrypted();
}

void StreamTestClient::SendRequest(const QString& udid, const QString& accessToken, int gennum)
{
    QByteArray line = "GET /1/stream?udid=" + udid.toLatin1() + "&format=json";
    // Leaving the token out altogether is what asks for a new challenge.
    if (!accessToken.isEmpty()) {
        line += "&access_token=" + accessToken.toLatin1();
    }
    line += "&gennum=" + QByteArray::number(gennum)
            + "&current_time=" + QByteArray::number(QDateTime::currentSecsSinceEpoch());
    SendBytes(line + " HTTP/1.1\r\nHost: api.localhost\r\nConnection: keep-alive\r\n\r\n");
}

void StreamTestClient::SendBytes(const QByteArray& bytes)
{
    m_socket.write(bytes);
    m_socket.flush();
}

// Returns false while the chunk is incomplete and leaves its bytes in the buffer, so it can be
// called again after each read. A status taken from a header is kept in m_pendingStatus until the
// chunk after it is whole.
bool StreamTestClient::TryParse(Chunk& chunk)
{
    while (m_buffer.startsWith("HTTP/1.1 ")) {
        const qsizetype end = m_buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            return false;
        }
        // "HTTP/1.1 " is nine characters long, so the three status digits start at index 9.
        m_pendingStatus = m_buffer.mid(9, 3).toInt();
        m_buffer.remove(0, end + 4);
    }
    const qsizetype lineEnd = m_buffer.indexOf("\r\n");
    if (lineEnd < 0) {
        return false;
    }
    bool ok = false;
    const int size = m_buffer.left(lineEnd).toInt(&ok, 16);
    if (!ok) {
        return false;
    }
    // The size line, its CRLF, the data and the closing CRLF must all be there: "5\r\nhello\r\n"
    // needs 1 + 2 + 5 + 2 = 10 bytes.
    if (m_buffer.size() < lineEnd + 2 + size + 2) {
        return false;
    }
    chunk.status = m_pendingStatus;
    chunk.data = m_buffer.mid(lineEnd + 2, size);
    // Later chunks of the same response must report 0, so the status is handed out once.
    m_pendingStatus = 0;
    m_buffer.remove(0, lineEnd + 2 + size + 2);
    return true;
}

bool StreamTestClient::NextChunk(Chunk& chunk, int limitMs)
{
    return ServiceFixture::WaitFor(
        [this, &chunk]() {
            m_buffer.append(m_socket.readAll());
            return TryParse(chunk);
        },
        limitMs);
}

bool StreamTestClient::NextMessage(Chunk& chunk, int limitMs)
{
    // The limit applies to each chunk, so every skipped keep-alive starts it anew.
    while (NextChunk(chunk, limitMs)) {
        if (chunk.data.contains('{')) {
            return true;
        }
    }
    return false;
}

bool StreamTestClient::Authenticate(const QString& udid, const QByteArray& deviceKey, const QByteArray& developerKey,
                                    QByteArray* token, Chunk* confirmation)
{
    SendRequest(udid);
    Chunk challenge;
    if (!NextMessage(challenge) || challenge.status != 200) {
        return false;
    }
    const QByteArray hex = QJsonDocument::fromJson(challenge.data).object().value(QStringLiteral("challenge"))
                               .toString().toLatin1();
    // Computed here with Qt's own HMAC, independently of the service's code.
    const QByteArray derived = QMessageAuthenticationCode::hash(QByteArray::fromHex(udid.toLatin1() + deviceKey),
                                                                QByteArray::fromHex(developerKey),
                                                                QCryptographicHash::Sha256)
                                   .toHex();
    // Qt takes the message first and the key second. The derived key, itself an HMAC of udid and
    // device key under the developer key, now signs the challenge; all inputs are decoded from hex
    // before hashing.
    const QByteArray answer =
        QMessageAuthenticationCode::hash(QByteArray::fromHex(hex), QByteArray::fromHex(derived),
                                         QCryptographicHash::Sha256)
            .toHex();
    SendRequest(udid, QString::fromLatin1(answer));
    Chunk confirmed;
    // Another challenge in place of a confirmation means the answer was not accepted, even with
    // status 200.
    if (!NextMessage(confirmed) || confirmed.status != 200 || confirmed.data.contains("challenge")) {
        return false;
    }
    if (token != nullptr) {
        *token = answer;
    }
    if (confirmation != nullptr) {
        *confirmation = confirmed;
    }
    return true;
}

bool StreamTestClient::WaitClosed(int limitMs)
{
    return ServiceFixture::WaitFor(
        [this]() {
            // Data that arrives before the close is kept, so it can still be parsed afterwards.
            m_buffer.append(m_socket.readAll());
            return m_socket.state() == QAbstractSocket::UnconnectedState;
        },
        limitMs);
}

bool StreamTestClient::WaitForBytes(const QByteArray& text, int limitMs)
{
    return ServiceFixture::WaitFor(
        [this, &text]() {
            // Looks at raw bytes without parsing, so the text may lie in an unfinished chunk, and
            // nothing is taken from the buffer.
            m_buffer.append(m_socket.readAll());
            return m_buffer.contains(text);
        },
        limitMs);
}
