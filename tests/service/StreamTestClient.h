#pragma once

#include <QByteArray>
#include <QSslSocket>
#include <QString>

// A plain reader of the service's stream for tests: a TLS socket trusting the service's CA, request
// writers, and a standard HTTP/1.1 chunk parser that returns one chunk at a time with the status of the
// response header in front of it (0 when no header preceded it).
class StreamTestClient
{
public:
    struct Chunk
    {
        int status = 0;
        QByteArray data;
    };

    [[nodiscard]] bool Connect(int port, const QByteArray& caPem, int limitMs = 10000);
    void SendRequest(const QString& udid, const QString& accessToken = QString(), int gennum = 1);
    void SendBytes(const QByteArray& bytes);
    // The next chunk, waiting up to limitMs; false when none arrived (or the stream is broken).
    [[nodiscard]] bool NextChunk(Chunk& chunk, int limitMs = 10000);
    // The next chunk that holds JSON (keep-alive chunks are skipped).
    [[nodiscard]] bool NextMessage(Chunk& chunk, int limitMs = 10000);
    // Runs the challenge round: the first request, the answer computed from the keys, the confirmation.
    [[nodiscard]] bool Authenticate(const QString& udid, const QByteArray& deviceKey, const QByteArray& developerKey,
                                    QByteArray* token = nullptr, Chunk* confirmation = nullptr);
    [[nodiscard]] bool IsConnected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    // Waits until the bytes received and not yet parsed contain the text.
    [[nodiscard]] bool WaitForBytes(const QByteArray& text, int limitMs = 10000);
    // Waits until the service closed the connection.
    [[nodiscard]] bool WaitClosed(int limitMs = 10000);

private:
    [[nodiscard]] bool TryParse(Chunk& chunk);

    QSslSocket m_socket;
    QByteArray m_buffer;
    int m_pendingStatus = 0;
};
