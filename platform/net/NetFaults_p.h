#pragma once
// Fault switch names of the network layer (armed through pal/net/NetTestHooks.h).
namespace pal::net::detail {

inline constexpr const char* FAULT_HTTP_SESSION_CONSTRUCT = "HttpSession.Construct";
inline constexpr const char* FAULT_HTTP_SUBMIT = "HttpTransaction.Submit";
inline constexpr const char* FAULT_HTTP_READ_BODY = "HttpResponse.ReadBodyN";
inline constexpr const char* FAULT_SOCKET_RECEIVE = "SecureSocket.Receive";

}  // namespace pal::net::detail
