/*
 * Runs a TLS stream socket on QSslSocket and reports to a listener from event loop callbacks.
 * Construct comes first, then the listener, the mask and Connect; the state moves from Idle
 * through Connecting and Connected to Closed and never back. Qt's signals are posted to the loop,
 * where the handlers change the state and post events, which Deliver checks against the mask. Send
 * and Receive work directly on the Qt socket and set flags that decide which events follow. A
 * Connect made while another is running adds an address to fall back on.
 */
#include "pal/net/sockets/SecureSocket.h"

#include <QSslSocket>

#include <deque>
#include <memory>

#include "../NetFaults_p.h"
#include "../TlsTrust_p.h"
#include "pal/net/Ip4Address.h"
#include "pal/runtime/EventLoop.h"
#include "pal/runtime/FaultSwitch.h"

namespace pal::net::sockets {

using pal::base::ByteBuffer;
using pal::base::String;
using pal::net::Ip4Address;
using pal::net::NetEndPoint;
using pal::runtime::EventLoop;

namespace {

enum class Event { Connected, ReadyToSend, ReadyToReceive, Closed, CertFailed };

unsigned long MaskBitOf(Event e)
{
    // A certificate failure shares the connect bit, so whoever waits for a connection hears of it.
    // Other connection failures come as Closed and need the close bit.
    switch (e) {
    case Event::Connected:
    case Event::CertFailed: return NET_SOCKET_EVENT_CONNECT;
    case Event::ReadyToSend: return NET_SOCKET_EVENT_WRITE;
    case Event::ReadyToReceive: return NET_SOCKET_EVENT_READ;
    case Event::Closed: return NET_SOCKET_EVENT_CLOSE;
    }
    return 0;
}

NetSocketClosedReason ReasonOf(QAbstractSocket::SocketError error)
{
    switch (error) {
    // Qt reports an orderly close by the peer as an error too, so this one counts as a normal end.
    case QAbstractSocket::RemoteHostClosedError: return NET_SOCKET_CLOSED_REASON_NORMAL;
    case QAbstractSocket::NetworkError: return NET_SOCKET_CLOSED_REASON_REMOTE_HOST;
    case QAbstractSocket::SocketTimeoutError: return NET_SOCKET_CLOSED_REASON_TIMEOUT;
    default: return NET_SOCKET_CLOSED_REASON_CONNECTION_FAILED;
    }
}

}  // namespace

struct SecureSocket::Impl : std::enable_shared_from_this<SecureSocket::Impl> {
    enum class State { Idle, Connecting, Connected, Closed };

    SecureSocket* owner = nullptr;
    ISecureSocketEventListener* listener = nullptr;
    unsigned long mask = 0;
    bool constructed = false;
    // When not empty, it takes the place of the endpoint's host name as the TLS peer name.
    String hostOverride;

    State state = State::Idle;
    std::unique_ptr<QSslSocket> socket;
    // Tried in the order of the Connect calls, one after each failed attempt.
    std::deque<NetEndPoint> fallbacks;
    // Belongs to the current attempt; StartConnect resets it.
    bool certFailed = false;
    bool wantWrite = false;        // a Send was refused; ReadyToSend is owed
    bool receivePosted = false;    // a ReadyToReceive waits in the loop
    // Cleared before the receive callback and set by Receive, so Deliver can tell whether the
    // listener read anything.
    bool receivedInCallback = false;
    bool peerClosed = false;
    NetSocketClosedReason closeReason = NET_SOCKET_CLOSED_REASON_NORMAL;
    EventLoop::TimerId connectTimer = 0;
    // One operation spans the first attempt and its fallbacks.
    EventLoop::OperationToken connectOperation = 0;
    EventLoop::OperationToken sendOperation = 0;
    unsigned generation = 0;  // counts the Qt sockets made, so late signals of an old one are dropped

    // Adds the plain bytes not yet encrypted to the encrypted bytes not yet written: 1000 and 300
    // give 1300. Looking at one alone could show zero while data is still on its way.
    qint64 Backlog() const { return socket ? socket->bytesToWrite() + socket->encryptedBytesToWrite() : 0; }

    ~Impl() { Drop(); }

    // Releases the connection and everything in flight; no event follows.
    void Drop()
    {
        EventLoop& loop = EventLoop::GetInstance();
        loop.CancelTimer(connectTimer);
        connectTimer = 0;
        EndConnectOperation();
        if (sendOperation != 0) loop.EndOperation(sendOperation);
        sendOperation = 0;
        if (socket) {
            // abort() emits signals, so they are cut before it. The state is not touched here;
            // each caller sets the one it needs.
            socket->disconnect();
            socket->abort();
            socket.reset();
        }
        fallbacks.clear();
    }

    void EndConnectOperation()
    {
        if (connectOperation != 0) EventLoop::GetInstance().EndOperation(connectOperation);
        connectOperation = 0;
    }

    void Post(Event e)
    {
        std::weak_ptr<Impl> weak = weak_from_this();
        EventLoop::GetInstance().Post([weak, e] {
            std::shared_ptr<Impl> self = weak.lock();
            if (self) self->Deliver(e);
        });
    }

    void Deliver(Event e)
    {
        // Cleared before the filter below. Otherwise an event dropped by the mask would leave the
        // flag set, and PostReceive would never post again.
        if (e == Event::ReadyToReceive) receivePosted = false;
        if (owner == nullptr || listener == nullptr || (mask & MaskBitOf(e)) == 0) return;
        SecureSocket& s = *owner;
        // The listener may delete the socket, and the code after the callback still reads members
        // of this object.
        std::shared_ptr<Impl> keep = shared_from_this();
        switch (e) {
        case Event::Connected: listener->OnSecureSocketConnected(s); break;
        case Event::CertFailed: listener->OnSecureSocketServCertFailed(s); break;
        case Event::ReadyToSend: listener->OnSecureSocketReadyToSend(s); break;
        case Event::Closed: listener->OnSecureSocketClosed(s, closeReason); break;
        case Event::ReadyToReceive: {
            receivedInCallback = false;
            listener->OnSecureSocketReadyToReceive(s);
            // The listener may have closed or deleted the socket in the callback.
            if (owner == nullptr || !socket) return;
            // Read part of it: the rest is announced again. Not read at all: the next arrival does.
            if (receivedInCallback && socket->bytesAvailable() > 0) PostReceive();
            MaybeReportPeerClose();
            break;
        }
        }
    }

    void PostReceive()
    {
        // Several arrivals before the loop runs lead to one callback, not one each.
        if (receivePosted) return;
        receivePosted = true;
        Post(Event::ReadyToReceive);
    }

    // The peer's close is told once what it sent before has been read.
    void MaybeReportPeerClose()
    {
        if (!peerClosed || state == State::Closed || !socket) return;
        // While bytes are left, another ReadyToReceive goes out in place of Closed, so the
        // listener can fetch them first.
        if (socket->bytesAvailable() > 0) {
            PostReceive();
            return;
        }
        // Set before posting, so a second call returns at the top and Closed is posted once.
        state = State::Closed;
        Post(Event::Closed);
    }

    void FailConnect(NetSocketClosedReason reason, bool certificate)
    {
        // A certificate failure ends the attempt at once, without trying other addresses.
        // Otherwise each failure uses up one fallback: with A, B and C, A's failure starts B, B's
        // starts C, and C's is the one reported. The state stays Connecting all the while.
        if (!certificate && !fallbacks.empty()) {
            NetEndPoint next = fallbacks.front();
            fallbacks.pop_front();
            if (!IsFailed(StartConnect(next))) return;
        }
        Drop();
        state = State::Closed;
        closeReason = reason;
        Post(certificate ? Event::CertFailed : Event::Closed);
    }

    void OnEncrypted()
    {
        if (state != State::Connecting) return;
        EventLoop::GetInstance().CancelTimer(connectTimer);
        connectTimer = 0;
        EndConnectOperation();
        fallbacks.clear();
        state = State::Connected;
        Post(Event::Connected);
        // A Send made during the handshake was refused with E_WOULD_BLOCK; this is the event it
        // was promised.
        if (wantWrite) {
            wantWrite = false;
            Post(Event::ReadyToSend);
        }
        // The readyRead handler ignores data that comes before the state is Connected, so what is
        // already there is announced here.
        if (socket->bytesAvailable() > 0) PostReceive();
    }

    void OnError(QAbstractSocket::SocketError error)
    {
        // The errorOccurred and disconnected signals both lead here, often for the same event. In
        // the Connected state peerClosed lets only the first one through.
        if (state == State::Connecting) {
            FailConnect(ReasonOf(error), certFailed);
        } else if (state == State::Connected && !peerClosed) {
            peerClosed = true;
            // What was still to go out never will.
            if (sendOperation != 0) EventLoop::GetInstance().EndOperation(sendOperation);
            sendOperation = 0;
            // Once connected, the reason is either normal or remote host; even a timeout is
            // reported as the latter.
            closeReason = ReasonOf(error) == NET_SOCKET_CLOSED_REASON_NORMAL ? NET_SOCKET_CLOSED_REASON_NORMAL
                                                                             : NET_SOCKET_CLOSED_REASON_REMOTE_HOST;
            MaybeReportPeerClose();
        }
    }

    void OnBytesWritten()
    {
        if (!socket) return;
        // The operation opened by Send ends only when nothing is left in either buffer.
        if (Backlog() == 0 && sendOperation != 0) {
            EventLoop::GetInstance().EndOperation(sendOperation);
            sendOperation = 0;
        }
        // The same limit as in Send, so a Send made in response is not refused unless the backlog
        // has grown again.
        if (wantWrite && state == State::Connected && Backlog() <= SEND_BACKLOG_LIMIT) {
            wantWrite = false;
            Post(Event::ReadyToSend);
        }
    }

    [[nodiscard]] result StartConnect(const NetEndPoint& endPoint)
    {
        const auto* address = dynamic_cast<const Ip4Address*>(endPoint.GetAddress());
        if (address == nullptr || !address->IsValid()) return E_INVALID_ARG;
        try {
            if (socket) {
                socket->disconnect();
                socket->abort();
            }
            socket = std::make_unique<QSslSocket>();
            certFailed = false;
            QSslSocket* s = socket.get();
            const QString ip = QString::fromStdU16String(address->ToString().ToU16());
            // The first non-empty name wins: the one from SetHostName, then the endpoint's, then
            // the address as text.
            const String name = !hostOverride.IsEmpty() ? hostOverride
                                : !endPoint.GetHostName().IsEmpty() ? endPoint.GetHostName()
                                                                    : address->ToString();
            s->setSslConfiguration(pal::net::detail::MakeTlsConfiguration());
            std::weak_ptr<Impl> weak = weak_from_this();
            // Each attempt has its own number. If attempt 1 fails and attempt 2 replaces its
            // socket, an error of attempt 1 still in the queue carries 1, does not match and is
            // dropped.
            const unsigned gen = ++generation;
            // Qt's signals only queue work: the state changes run as loop callbacks, where the
            // socket may be replaced or deleted safely. Work of a replaced socket is dropped.
            auto with = [weak, gen](auto f) {
                // The signal's arguments are copied into the posted work, since it runs after the
                // signal has returned.
                return [weak, gen, f](auto... args) {
                    EventLoop::GetInstance().Post([weak, gen, f, args...] {
                        std::shared_ptr<Impl> self = weak.lock();
                        if (self && self->generation == gen && self->socket) f(*self, args...);
                    });
                };
            };
            QObject::connect(s, &QSslSocket::encrypted, s, with([](Impl& i) { i.OnEncrypted(); }));
            QObject::connect(s, &QSslSocket::sslErrors, s,
                             with([](Impl& i, QList<QSslError>) { i.certFailed = true; }));
            QObject::connect(s, &QAbstractSocket::errorOccurred, s,
                             with([](Impl& i, QAbstractSocket::SocketError e) { i.OnError(e); }));
            QObject::connect(s, &QAbstractSocket::disconnected, s,
                             with([](Impl& i) { i.OnError(QAbstractSocket::RemoteHostClosedError); }));
            QObject::connect(s, &QIODevice::readyRead, s, with([](Impl& i) {
                                 if (i.state == State::Connected) i.PostReceive();
                             }));
            QObject::connect(s, &QIODevice::bytesWritten, s, with([](Impl& i, qint64) { i.OnBytesWritten(); }));
            QObject::connect(s, &QSslSocket::encryptedBytesWritten, s, with([](Impl& i, qint64) { i.OnBytesWritten(); }));
            // Connects to the numeric address, so no lookup is needed, and passes the name
            // separately for checking the certificate.
            s->connectToHostEncrypted(ip, endPoint.GetPort(), QString::fromStdU16String(name.ToU16()));

            EventLoop& loop = EventLoop::GetInstance();
            // Each attempt gets the full connect time, not what the one before it left over.
            loop.CancelTimer(connectTimer);
            connectTimer = loop.AddTimer(
                CONNECT_TIMEOUT_MS,
                [weak] {
                    std::shared_ptr<Impl> self = weak.lock();
                    if (!self || self->state != State::Connecting) return;
                    self->connectTimer = 0;
                    // A timeout gives up altogether: with the list empty, FailConnect cannot start
                    // another attempt and reports the timeout.
                    self->fallbacks.clear();
                    self->FailConnect(NET_SOCKET_CLOSED_REASON_TIMEOUT, false);
                },
                "SecureSocket.Connect");
            if (connectOperation == 0) connectOperation = loop.BeginOperation("SecureSocket.Connect");
            return E_SUCCESS;
        } catch (...) {
            return E_OUT_OF_MEMORY;
        }
    }
};

SecureSocket::SecureSocket() : m_impl(std::make_shared<Impl>())
{
    m_impl->owner = this;
}

SecureSocket::~SecureSocket()
{
    // Shared state may outlive this object while a callback is on the stack. The null owner makes
    // Deliver return there without touching the deleted socket.
    m_impl->owner = nullptr;
    m_impl->listener = nullptr;
    m_impl->Drop();
}

result SecureSocket::Construct(NetSocketAddressFamily addressFamily, NetSocketType socketType, NetSocketProtocol protocol)
{
    if (m_impl->constructed) return E_INVALID_STATE;
    // Only IPv4 streams with SSL are accepted. A refusal leaves the socket unconstructed, so
    // Construct may be called again.
    if (addressFamily != NET_SOCKET_AF_IPV4 || socketType != NET_SOCKET_TYPE_STREAM || protocol != NET_SOCKET_PROTOCOL_SSL) {
        return E_UNSUPPORTED;
    }
    m_impl->constructed = true;
    return E_SUCCESS;
}

result SecureSocket::AddSecureSocketListener(ISecureSocketEventListener& listener)
{
    if (!m_impl->constructed) return E_INVALID_STATE;
    // One listener at a time: a new one replaces the old. It is not owned.
    m_impl->listener = &listener;
    return E_SUCCESS;
}

result SecureSocket::RemoveSecureSocketListener(ISecureSocketEventListener& listener)
{
    if (m_impl->listener != &listener) return E_OBJ_NOT_FOUND;
    m_impl->listener = nullptr;
    return E_SUCCESS;
}

result SecureSocket::AsyncSelectByListener(unsigned long eventMask)
{
    if (!m_impl->constructed) return E_INVALID_STATE;
    // The mask is checked at delivery, so a change also affects events that are already queued.
    m_impl->mask = eventMask;
    return E_SUCCESS;
}

result SecureSocket::SetHostName(const String& hostName)
{
    if (!m_impl->constructed) return E_INVALID_STATE;
    // Read when an attempt starts, so it does not change the running one but does apply to
    // fallbacks started later.
    m_impl->hostOverride = hostName;
    return E_SUCCESS;
}

result SecureSocket::Connect(const NetEndPoint& remoteEndPoint)
{
    Impl& i = *m_impl;
    if (!i.constructed) return E_INVALID_STATE;
    const auto* address = dynamic_cast<const Ip4Address*>(remoteEndPoint.GetAddress());
    // Checked before looking at the state, so an unusable address is not queued as a fallback
    // either.
    if (address == nullptr || !address->IsValid()) return E_INVALID_ARG;
    switch (i.state) {
    case Impl::State::Connecting:
        i.fallbacks.push_back(remoteEndPoint);
        return E_WOULD_BLOCK;
    case Impl::State::Connected:
    case Impl::State::Closed:
        return E_INVALID_STATE;
    case Impl::State::Idle:
        break;
    }
    const result r = i.StartConnect(remoteEndPoint);
    // On failure the state is still Idle and Connect may be called again.
    if (IsFailed(r)) return r;
    // Signals only queue work, so no handler has run before this line. E_WOULD_BLOCK is the normal
    // answer; the result comes as an event.
    i.state = Impl::State::Connecting;
    return E_WOULD_BLOCK;
}

result SecureSocket::Send(ByteBuffer& buffer)
{
    Impl& i = *m_impl;
    if (i.state == Impl::State::Connecting) {
        i.wantWrite = true;
        return E_WOULD_BLOCK;
    }
    if (i.state != Impl::State::Connected || !i.socket || i.peerClosed) return E_INVALID_STATE;
    const int remaining = buffer.GetRemaining();
    if (remaining == 0) return E_SUCCESS;
    // The limit is checked before the write and not against the new data, so one large buffer can
    // take the backlog past it. The next Send is then refused until enough has gone out.
    if (i.Backlog() > SEND_BACKLOG_LIMIT) {
        i.wantWrite = true;
        return E_WOULD_BLOCK;
    }
    const char* data = reinterpret_cast<const char*>(buffer.GetPointer() + buffer.GetPosition());
    // The buffer is taken whole or the call fails; its position moves to the limit only after a
    // full write.
    if (i.socket->write(data, remaining) != remaining) return E_IO;
    (void)buffer.SetPosition(buffer.GetLimit());
    // One operation covers all sends in progress; OnBytesWritten ends it when the backlog is
    // empty.
    if (i.sendOperation == 0) i.sendOperation = EventLoop::GetInstance().BeginOperation("SecureSocket.Send");
    return E_SUCCESS;
}

result SecureSocket::Receive(ByteBuffer& buffer)
{
    Impl& i = *m_impl;
    const result fault = pal::runtime::FaultSwitch::Consume(pal::net::detail::FAULT_SOCKET_RECEIVE);
    if (IsFailed(fault)) return fault;
    if (!i.socket || i.state == Impl::State::Idle) return E_INVALID_STATE;
    const qint64 available = i.socket->bytesAvailable();
    if (available <= 0) {
        // E_WOULD_BLOCK means that more may still come. After a close by either side nothing will,
        // so the answer is E_INVALID_STATE.
        return i.state == Impl::State::Connected && !i.peerClosed ? E_WOULD_BLOCK : E_INVALID_STATE;
    }
    const int room = buffer.GetRemaining();
    if (room <= 0) return E_OVERFLOW;
    char* target = reinterpret_cast<char*>(buffer.GetPointer() + buffer.GetPosition());
    // Takes what fits: with 250 bytes waiting and room for 100, 150 stay, and inside a receive
    // callback Deliver announces them again.
    const qint64 got = i.socket->read(target, room);
    if (got <= 0) return E_IO;
    (void)buffer.SetPosition(buffer.GetPosition() + static_cast<int>(got));
    i.receivedInCallback = true;
    // Outside a ReadyToReceive callback the close is reported from here once everything is read.
    if (i.peerClosed && i.socket->bytesAvailable() == 0) i.MaybeReportPeerClose();
    return E_SUCCESS;
}

result SecureSocket::Close()
{
    Impl& i = *m_impl;
    i.Drop();
    // A socket that never connected stays Idle, so Connect still works after Close. Any other
    // can't be connected again.
    if (i.state != Impl::State::Idle) i.state = Impl::State::Closed;
    i.wantWrite = false;
    return E_SUCCESS;
}

}  // namespace pal::net::sockets
