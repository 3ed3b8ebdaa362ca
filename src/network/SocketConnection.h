#pragma once
// The long-lived streaming connection: resolves the stream host, opens TLS to its port, sends the
// stream request, answers the server's challenge (which yields the REST access token), cuts the
// chunked reply into pieces and hands each stream message to TolvoApi's dispatcher. Reports its
// state to the application with the user events FINISH_STREAMING (the request was answered
// without a challenge; one Boolean true when the service asks for the address book) and
// DELETE_STREAMING (the service revoked the account). The application creates the object on
// START_STREAMING, calls ConnectToStreamServer and deletes it on DELETE_STREAMING.
//
// Life: resolving -> connecting -> connected (first request sent) -> authenticating (second
// request with the token) -> streaming; the first request is sent again every RESEND_INTERVAL_MS
// while the socket is open. A closed socket, a certificate failure, a receive error or
// MAX_UNANSWERED_REQUESTS requests without an answer lead to waiting, and RECONNECT_INTERVAL_MS
// later to resolving again. Up to MAX_DNS_ATTEMPTS resolutions in a row, then one per interval.
// The reconnect timer never touches a connection that is up; one resolution at a time.
#include <memory>
#include <string>
#include <vector>

#include "Osp.h"
#include "network/StreamFramer.h"
#include "pal/base/runtime/ITimerEventListener.h"
#include "pal/base/runtime/Timer.h"
#include "pal/net/Dns.h"
#include "pal/net/IDnsEventListener.h"
#include "pal/net/NetEndPoint.h"
#include "pal/net/sockets/ISecureSocketEventListener.h"
#include "pal/net/sockets/SecureSocket.h"

class SocketConnection : public Osp::Net::IDnsEventListener,
                         public Osp::Net::Sockets::ISecureSocketEventListener,
                         public Osp::Base::Runtime::ITimerEventListener {
public:
    // Application user events.
    static constexpr int START_STREAMING = 0;
    static constexpr int FINISH_STREAMING = 1;
    static constexpr int DELETE_STREAMING = 2;

    static constexpr int RECONNECT_INTERVAL_MS = 10000;
    static constexpr int RESEND_INTERVAL_MS = 20000;
    static constexpr int MAX_DNS_ATTEMPTS = 6;
    static constexpr int MAX_UNANSWERED_REQUESTS = 3;
    static constexpr int RECEIVE_SIZE = 16384;

    static constexpr const wchar_t* SOCKET_URL_BASE = L"/1/stream?udid=#&format=json";
    static constexpr const wchar_t* SOCKET_URL_REVISION = L"&gennum=#";
    static constexpr const wchar_t* SOCKET_URL_TIME = L"&current_time=#";
    static constexpr const wchar_t* SOCKET_URL_TOKEN = L"&access_token=#";

    enum State {
        STATE_IDLE,
        STATE_RESOLVING,
        STATE_WAITING,
        STATE_CONNECTING,
        STATE_CONNECTED,
        STATE_AUTHENTICATING,
        STATE_STREAMING,
    };

    SocketConnection();
    ~SocketConnection() override;
    SocketConnection(const SocketConnection&) = delete;
    SocketConnection& operator=(const SocketConnection&) = delete;

    void ConnectToStreamServer();
    State GetState() const { return m_state; }

    void OnDnsResolutionCompletedN(Osp::Net::IpHostEntry* ipHostEntry, result r) override;
    void OnSecureSocketClosed(Osp::Net::Sockets::SecureSocket& socket,
                              Osp::Net::Sockets::NetSocketClosedReason reason) override;
    void OnSecureSocketConnected(Osp::Net::Sockets::SecureSocket& socket) override;
    void OnSecureSocketReadyToReceive(Osp::Net::Sockets::SecureSocket& socket) override;
    void OnSecureSocketReadyToSend(Osp::Net::Sockets::SecureSocket& socket) override;
    void OnSecureSocketServCertFailed(Osp::Net::Sockets::SecureSocket& socket) override;
    void OnTimerExpired(Osp::Base::Runtime::Timer& timer) override;

    // The challenge answer: HMAC-SHA256 keyed with HMAC-SHA256(developer key, udid + device key)
    // over the challenge, all read as hexadecimal text; 64 lowercase hex characters.
    static Osp::Base::String ComputeAccessToken(const Osp::Base::String& udid, const Osp::Base::String& deviceKey,
                                                const Osp::Base::String& challenge);

private:
    void Resolve();
    void StartReconnectTimer();
    void ConnectionLost(const wchar_t* why);
    void ReleaseSocket();
    void SendFirstRequest();
    void SendSecondRequest(const Osp::Base::String& token);
    // Sends the text one byte per character; what the socket cannot take yet goes on ReadyToSend.
    void SendData(const Osp::Base::String& text);
    void FlushPending();
    void HandlePiece(const StreamFramer::Piece& piece);
    void HandleAnswer(int status, const std::string& body);
    void HandleFailureStatus(int status, const std::string& body);
    void treatChallenge(const Osp::Base::String& challenge);
    void SendUserEvent(int eventId, bool shareAddressBook);
    [[nodiscard]] Osp::Base::String MakeRequestLine(bool withToken, const Osp::Base::String& token) const;

    State m_state = STATE_IDLE;
    int m_dnsAttempts = 0;
    bool m_resolving = false;
    int m_unansweredRequests = 0;
    Osp::Base::String m_urlPart;
    Osp::Base::String m_generationPart;
    Osp::Base::String m_timePart;
    std::unique_ptr<Osp::Net::Sockets::SecureSocket> m_socket;
    std::unique_ptr<Osp::Net::NetEndPoint> m_endPoint;
    std::unique_ptr<Osp::Net::Dns> m_dns;
    Osp::Base::Runtime::Timer m_reconnectTimer;
    Osp::Base::Runtime::Timer m_resendTimer;
    StreamFramer m_framer;
    std::string m_pendingSend;
    // Cleared by the destructor; lets a callback notice that handling a piece deleted the object.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
