#pragma once
// An HTTP/1.1 server on 127.0.0.1 (a free port), over TLS with the given certificate. Each request
// is handed to the handler, whose reply is sent with Content-Length and "Connection: close".
// The server records every request it received. It runs on the test's thread (the platform's
// event loop drives it).
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tls/TestCertificateAuthority.h"

namespace tolvo::test {

class LoopbackHttpsServer {
public:
    struct Request {
        std::string method;
        std::string target;  // as on the request line
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        // The value of the first field with this name (letter case ignored); empty when absent.
        std::string Header(const std::string& name) const;
        bool HasHeader(const std::string& name) const;
    };

    struct Reply {
        enum class Action {
            Respond,
            Stall,  // read the request, never answer
            Close,  // close the connection without an answer
        };
        int status = 200;
        std::string reason = "OK";
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        Action action = Action::Respond;
    };

    using Handler = std::function<Reply(const Request&)>;

    // Without a handler every request gets 404.
    explicit LoopbackHttpsServer(const TestCertificateAuthority::ServerCertificate& certificate, Handler handler = {});
    ~LoopbackHttpsServer();
    LoopbackHttpsServer(const LoopbackHttpsServer&) = delete;
    LoopbackHttpsServer& operator=(const LoopbackHttpsServer&) = delete;

    bool Listen();
    unsigned short Port() const;
    // "https://localhost:<port>"
    std::string BaseUrl() const;
    void SetHandler(Handler handler);
    const std::vector<Request>& Requests() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace tolvo::test
