#pragma once
// Events of a SecureSocket, all delivered from the event loop, never inside a call of the socket,
// and only for the kinds selected with AsyncSelectByListener:
// - OnSecureSocketConnected: once per Connect, after the TLS handshake and the certificate check.
// - OnSecureSocketServCertFailed: instead of it, when the server certificate does not verify
//   (chain to a trusted CA, the host name); the socket is closed then and nothing else follows.
// - OnSecureSocketReadyToSend: only after a Send returned E_WOULD_BLOCK, once it can take data.
// - OnSecureSocketReadyToReceive: when decrypted bytes wait; again after a Receive that left
//   bytes waiting.
// - OnSecureSocketClosed: once, when the connect failed or timed out or the peer ended the
//   connection (after the bytes received before it have been read). Not for Close().
// The socket may be deleted from inside any of these callbacks.
#include "pal/net/sockets/SocketTypes.h"

namespace pal::net::sockets {

class SecureSocket;

class ISecureSocketEventListener {
public:
    virtual ~ISecureSocketEventListener() = default;
    virtual void OnSecureSocketClosed(SecureSocket& socket, NetSocketClosedReason reason) = 0;
    virtual void OnSecureSocketConnected(SecureSocket& socket) = 0;
    virtual void OnSecureSocketReadyToReceive(SecureSocket& socket) = 0;
    virtual void OnSecureSocketReadyToSend(SecureSocket& socket) = 0;
    virtual void OnSecureSocketServCertFailed(SecureSocket& socket) = 0;
};

}  // namespace pal::net::sockets
