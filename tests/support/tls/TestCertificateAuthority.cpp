/*
 * Builds a temporary certificate authority by running openssl commands through the shell. The
 * constructor makes the folder and the CA pair, and each later issue writes an extension file, a
 * key and a signing request there before the CA signs it. Commands share one log, whose text
 * becomes the error when a command fails.
 */
#include "TestCertificateAuthority.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>

namespace tolvo::test {

namespace {

// Keeps spaces and shell characters literal; the text must contain no single quote, which would
// end the quoting early.
std::string Quote(const std::string& path)
{
    return "'" + path + "'";
}

}  // namespace

TestCertificateAuthority::TestCertificateAuthority(const std::string& commonName)
{
    QTemporaryDir dir(QDir::tempPath() + "/tolvo-ca-XXXXXX");
    if (!dir.isValid()) {
        m_error = "no temporary folder";
        return;
    }
    // The QTemporaryDir is local, so auto-removal would delete the folder when the constructor
    // returns; the destructor removes it instead.
    dir.setAutoRemove(false);
    m_folder = dir.path().toStdString();
    m_caKey = m_folder + "/ca.key";
    m_caCertificate = m_folder + "/ca.pem";
    m_valid = Run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 30"
                  " -subj " + Quote("/CN=" + commonName) +
                  " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign"
                  " -keyout " + Quote(m_caKey) + " -out " + Quote(m_caCertificate));
}

TestCertificateAuthority::~TestCertificateAuthority()
{
    // An empty path means the current directory to QDir, so the check keeps a failed construction
    // from deleting that.
    if (!m_folder.empty()) QDir(QString::fromStdString(m_folder)).removeRecursively();
}

bool TestCertificateAuthority::Run(const std::string& command)
{
    const std::string full = command + " > " + Quote(m_folder + "/openssl.log") + " 2>&1";
    if (std::system(full.c_str()) == 0) return true;
    std::ifstream log(m_folder + "/openssl.log");
    m_error = command + ": " + std::string(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
    return false;
}

TestCertificateAuthority::ServerCertificate TestCertificateAuthority::IssueServerCertificate(const std::string& hostName,
                                                                                           bool addLoopbackIp)
{
    if (!m_valid) return {};
    // The counter gives each request its own file names: server1, then server2, even if an attempt
    // fails.
    const std::string base = m_folder + "/server" + std::to_string(++m_issued);
    const std::string ext = base + ".ext";
    {
        // The inner scope closes and flushes the stream before openssl reads the file.
        std::ofstream out(ext);
        out << "basicConstraints=CA:FALSE\n"
            << "keyUsage=critical,digitalSignature,keyEncipherment\n"
            << "extendedKeyUsage=serverAuth\n"
            << "subjectAltName=DNS:" << hostName << (addLoopbackIp ? ",IP:127.0.0.1" : "") << "\n";
    }
    ServerCertificate cert{base + ".pem", base + ".key"};
    // Signing runs only if the key and request were made.
    const bool ok =
        Run("openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj " + Quote("/CN=" + hostName) +
            " -keyout " + Quote(cert.keyPath) + " -out " + Quote(base + ".csr")) &&
        Run("openssl x509 -req -in " + Quote(base + ".csr") + " -CA " + Quote(m_caCertificate) + " -CAkey " +
            Quote(m_caKey) + " -CAcreateserial -days 30 -extfile " + Quote(ext) + " -out " + Quote(cert.certificatePath));
    return ok ? cert : ServerCertificate{};
}

}  // namespace tolvo::test
