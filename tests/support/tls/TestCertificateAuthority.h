#pragma once
// A throw-away certificate authority in a temporary folder (removed with the object), made with
// the openssl command line: a CA certificate, and server certificates it signs. Keys are EC
// P-256; certificates are valid for 30 days from their making (real time, not the test clock).
#include <string>

namespace tolvo::test {

class TestCertificateAuthority {
public:
    struct ServerCertificate {
        std::string certificatePath;  // PEM, the server certificate only
        std::string keyPath;          // PEM, its private key
    };

    // commonName names the CA in its certificates (two authorities must differ).
    explicit TestCertificateAuthority(const std::string& commonName = "Tolvo Test CA");
    ~TestCertificateAuthority();
    TestCertificateAuthority(const TestCertificateAuthority&) = delete;
    TestCertificateAuthority& operator=(const TestCertificateAuthority&) = delete;

    // False when openssl failed (the reason is in Error()).
    bool IsValid() const { return m_valid; }
    const std::string& Error() const { return m_error; }
    // The CA certificate (PEM): the file the client's "tls.ca_bundle" setting points at.
    const std::string& CaCertificatePath() const { return m_caCertificate; }
    const std::string& Folder() const { return m_folder; }

    // A server certificate for hostName (DNS name; 127.0.0.1 is added as an IP name when
    // addLoopbackIp). Empty paths when openssl failed.
    ServerCertificate IssueServerCertificate(const std::string& hostName = "localhost", bool addLoopbackIp = true);

private:
    bool Run(const std::string& command);

    std::string m_folder;
    std::string m_caCertificate;
    std::string m_caKey;
    std::string m_error;
    bool m_valid = false;
    int m_issued = 0;
};

}  // namespace tolvo::test
