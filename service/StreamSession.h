#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class QSslSocket;
class QueryString;
class QTimer;
class StreamServer;

// One client's stream connection. Every request on it (the first, the one with the challenge's
// answer, and the repeats the client sends every 20 s) gets a response header of its own followed by
// exactly one answer chunk; stream messages follow as chunks without a header. Nothing but the answer
// chunk may directly follow a header, since the client takes that chunk as the answer.
class StreamSession
{
public:
    StreamSession(int id, QSslSocket* socket, StreamServer& server, int pingIntervalMs);
    ~StreamSession();
    StreamSession(const StreamSession&) = delete;
    StreamSession& operator=(const StreamSession&) = delete;

    [[nodiscard]] int Id() const { return m_id; }
    // The phone whose access token this connection presented; empty until then.
    [[nodiscard]] const QString& Phone() const { return m_phone; }
    // Authenticated for the phone and still connected.
    [[nodiscard]] bool Serves(const QString& phone) const;
    // Writes a stream message under the current chunk fault; false when not authenticated.
    bool Send(const QByteArray& message);
    // Writes bytes as they are (for tests injecting broken framing).
    void SendRaw(const QByteArray& bytes);
    void Close();

private:
    void OnReadable();
    void HandleRequest(const QByteArray& head);
    // A well-formed request: the challenge, the answer's check or the device's state.
    void AnswerForDevice(const QueryString& query, const QString& described);
    void Answer(int status, const QByteArray& json);

    int m_id;
    QSslSocket* m_socket;
    StreamServer& m_server;
    QObject m_context; // scope of the socket and timer connections
    QTimer* m_pingTimer = nullptr;
    QByteArray m_input;
    QString m_udid;
    QString m_phone;
    bool m_answered = false;
};
