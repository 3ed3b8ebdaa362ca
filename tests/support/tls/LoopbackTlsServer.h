#pragma once
// A TLS server on 127.0.0.1 (a free port) for socket tests. It serves one client at a time (the
// latest accepted): what it received, sending to it, closing it. Everything runs on the test's
// thread, so the platform's event loop (RunUntil and friends) drives it.
#include <memory>
#include <string>

#include "tls/TestCertificateAuthority.h"

namespace tolvo::test {

class LoopbackTlsServer {
public:
    enum class Mode {
        Tls,      // handshakes with the given certificate
        TcpOnly,  // accepts connections and never answers (a stalled handshake)
    };

    LoopbackTlsServer(const TestCertificateAuthority::ServerCertificate& certificate, Mode mode = Mode::Tls);
    ~LoopbackTlsServer();
    LoopbackTlsServer(const LoopbackTlsServer&) = delete;
    LoopbackTlsServer& operator=(const LoopbackTlsServer&) = delete;

    bool Listen();
    unsigned short Port() const;

    int AcceptedCount() const;
    int EncryptedCount() const;      // handshakes completed
    int HandshakeFailureCount() const;
    // Bytes received from the current client so far.
    const std::string& Received() const;
    void ClearReceived();
    void Send(const std::string& bytes);
    // An orderly TLS shutdown and TCP close after the pending bytes.
    void CloseClient();
    // While off, the server stops reading, so the client's sends back up.
    void SetReading(bool reading);
    bool IsClientConnected() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace tolvo::test
