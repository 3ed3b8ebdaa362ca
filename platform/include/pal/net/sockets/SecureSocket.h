#pragma once
// A non-blocking TLS stream socket (events: ISecureSocketEventListener).
//
// Connect returns E_WOULD_BLOCK while the TCP connect and the TLS handshake run; the server's
// certificate is verified against the trusted CAs (the "tls.ca_bundle" setting, else the system's)
// and the end point's host name, which is also sent as SNI (SetHostName overrides it). A further
// Connect while connecting adds a fallback address, tried if the earlier ones fail. The connect
// must complete within CONNECT_TIMEOUT_MS of the application clock; an open connection has no
// inactivity limit.
//
// Send takes the buffer's remaining bytes (position to limit) and advances the position to the
// limit; it returns E_WOULD_BLOCK, taking nothing, while not yet connected or while more than
// SEND_BACKLOG_LIMIT bytes wait to go out. Receive reads up to the buffer's remaining room at its
// position and advances it; E_WOULD_BLOCK when nothing waits. Both fail with E_INVALID_STATE on a
// closed socket.
#include <memory>

#include "pal/base/ByteBuffer.h"
#include "pal/base/Object.h"
#include "pal/base/String.h"
#include "pal/net/NetEndPoint.h"
#include "pal/net/sockets/ISecureSocketEventListener.h"
#include "pal/net/sockets/SocketTypes.h"

namespace pal::net::sockets {

class SecureSocket : public pal::base::Object {
public:
    static constexpr long long CONNECT_TIMEOUT_MS = 15000;
    static constexpr int SEND_BACKLOG_LIMIT = 256 * 1024;

    SecureSocket();
    SecureSocket(const SecureSocket&) = delete;
    SecureSocket& operator=(const SecureSocket&) = delete;
    ~SecureSocket() override;

    // Only IPv4, stream, TLS: anything else is E_UNSUPPORTED.
    result Construct(NetSocketAddressFamily addressFamily, NetSocketType socketType, NetSocketProtocol protocol);
    // One listener; a second registration replaces the first. The listener is not owned.
    result AddSecureSocketListener(ISecureSocketEventListener& listener);
    result RemoveSecureSocketListener(ISecureSocketEventListener& listener);
    // The event kinds to deliver (NetSocketEventType bits).
    result AsyncSelectByListener(unsigned long eventMask);
    // The name verified and sent as SNI, in place of the end point's.
    result SetHostName(const pal::base::String& hostName);

    result Connect(const pal::net::NetEndPoint& remoteEndPoint);
    result Send(pal::base::ByteBuffer& buffer);
    result Receive(pal::base::ByteBuffer& buffer);
    // Ends the connection at once; no event follows. Closing twice is harmless.
    result Close();

    struct Impl;

private:
    std::shared_ptr<Impl> m_impl;
};

}  // namespace pal::net::sockets
