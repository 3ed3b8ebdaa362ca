#pragma once
// An HTTP(S) session towards one host. Transactions opened on it run independently. Deleting the
// session cancels its transactions in flight silently (their objects stay the caller's).
// TLS servers are verified against the trusted CAs (the "tls.ca_bundle" setting: a PEM file,
// else the system's) and the URI's host name. No cookies, no automatic redirects, no caching.
#include <memory>

#include "pal/base/Object.h"
#include "pal/base/String.h"
#include "pal/net/http/HttpHeader.h"
#include "pal/net/http/HttpTransaction.h"
#include "pal/net/http/HttpTypes.h"

namespace pal::net::http {

class HttpSession : public pal::base::Object {
public:
    HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;
    ~HttpSession() override;

    // hostAddress: "http://host[:port][/...]" or "https://..." (the path is not used).
    // pProxyAddress: null for a direct connection, else "host:port" of an HTTP proxy.
    // pCommonHeader: fields added to every request of the session (copied), or null.
    // E_INVALID_ARG for a host address that is not an http(s) URL.
    result Construct(NetHttpSessionMode sessionMode, const pal::base::String* pProxyAddress,
                     const pal::base::String& hostAddress, const HttpHeader* pCommonHeader,
                     NetHttpCookieFlag flag = NET_HTTP_COOKIE_FLAG_NONE);

    // A new transaction that the caller owns; null with the last result E_INVALID_STATE before
    // Construct.
    HttpTransaction* OpenTransactionN();
    // Cancels the transaction (if it belongs to this session) without deleting it.
    result CloseTransaction(HttpTransaction& httpTransaction);
    result CloseAllTransactions();
    int GetActiveTransactionCount() const;

    struct Impl;

private:
    std::shared_ptr<Impl> m_impl;
};

}  // namespace pal::net::http
