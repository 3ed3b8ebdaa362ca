#pragma once
// Values of the socket classes.
namespace pal::net::sockets {

enum NetSocketAddressFamily {
    NET_SOCKET_AF_IPV4 = 2,
};

enum NetSocketType {
    NET_SOCKET_TYPE_STREAM = 1,
};

enum NetSocketProtocol {
    NET_SOCKET_PROTOCOL_SSL = 3,  // TLS over TCP
};

// Event bits for AsyncSelectByListener. 0x36 selects write, read, close and connect.
enum NetSocketEventType : unsigned long {
    NET_SOCKET_EVENT_WRITE = 0x02,
    NET_SOCKET_EVENT_READ = 0x04,
    NET_SOCKET_EVENT_CLOSE = 0x10,
    NET_SOCKET_EVENT_CONNECT = 0x20,  // also selects the certificate-failure event
};

enum NetSocketClosedReason {
    NET_SOCKET_CLOSED_REASON_NORMAL = 0,      // the peer ended the connection in order
    NET_SOCKET_CLOSED_REASON_REMOTE_HOST,     // the peer reset or dropped the connection
    NET_SOCKET_CLOSED_REASON_TIMEOUT,         // the connect did not complete in time
    NET_SOCKET_CLOSED_REASON_CONNECTION_FAILED,  // refused, unreachable, or TLS failed (not the certificate)
    NET_SOCKET_CLOSED_REASON_NETWORK_UNAVAILABLE,
};

}  // namespace pal::net::sockets
