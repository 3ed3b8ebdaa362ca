/*
 * Builds a two-level certificate chain with OpenSSL and passes it on as PEM text. Prepare has to
 * succeed before the other methods are of use: it loads or replaces the authority's key pair on
 * disk, signs a new server certificate with it, and fills the three PEM members that the others
 * read. The helpers report failure through null pointers, empty arrays or false, so Prepare can
 * stop at the first step that fails.
 */
#include "CertificateAuthority.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace {

const int CA_VALID_DAYS = 3650;
// Prepare issues a new server certificate on each call, so this only has to outlast one run.
const int SERVER_VALID_DAYS = 825;

// Stateless deleters let unique_ptr release OpenSSL objects on each early return.
struct KeyDeleter { void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); } };
struct CertDeleter { void operator()(X509* cert) const { X509_free(cert); } };
struct BioDeleter { void operator()(BIO* bio) const { BIO_free(bio); } };
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using CertPtr = std::unique_ptr<X509, CertDeleter>;
using BioPtr = std::unique_ptr<BIO, BioDeleter>;

// The pointer from BIO_get_mem_data refers to the BIO's own buffer. The QByteArray constructor
// copies the bytes, so the result stays valid after the BIO is freed.
QByteArray BioText(BIO* bio)
{
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    return QByteArray(data, static_cast<qsizetype>(length));
}

// The key is written unencrypted, since no cipher or passphrase is given. ReadKey relies on that
// when it loads the file again. A failure gives an empty array.
QByteArray KeyPem(EVP_PKEY* key)
{
    BioPtr bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1) {
        return {};
    }
    return BioText(bio.get());
}

QByteArray CertPem(X509* cert)
{
    BioPtr bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_X509(bio.get(), cert) != 1) {
        return {};
    }
    return BioText(bio.get());
}

// BIO_new_mem_buf reads pem in place without copying, so pem must outlive the BIO, as it does
// here. Empty or unparsable text gives a null key, which Prepare takes as a reason to create a new
// pair.
KeyPtr ReadKey(const QByteArray& pem)
{
    BioPtr bio(BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size())));
    return KeyPtr(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
}

CertPtr ReadCert(const QByteArray& pem)
{
    BioPtr bio(BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size())));
    return CertPtr(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr);
}

// ServerKey names the algorithm as QSsl::Ec, so another kind of key here needs a change there too.
KeyPtr NewKey()
{
    return KeyPtr(EVP_EC_gen("P-256"));
}

// The value is text in OpenSSL's configuration syntax. The context supplies both certificates,
// because "hash" is computed from the subject's public key and "keyid" is taken from the issuer,
// so the public key must be set before this is called.
bool AddExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (extension == nullptr) {
        return false;
    }
    // X509_add_ext stores a copy, so this extension is freed whether or not adding it worked.
    const bool added = X509_add_ext(cert, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

// Both certificates share the organisation and differ in the common name. The name must be
// complete before Issue copies it as the issuer of a self-signed certificate.
bool SetCommonName(X509_NAME* name, const char* commonName)
{
    return X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                                      reinterpret_cast<const unsigned char*>("Tolvo local service"), -1, -1, 0)
               == 1
           && X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                         reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0)
                  == 1;
}

// A certificate for key, signed by issuerKey; issuer null makes it self-signed.
CertPtr Issue(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, int days,
              bool authority, const QByteArray& altNames)
{
    // The signature covers all the other fields, so everything must be in place before X509_sign
    // at the end.
    CertPtr cert(X509_new());
    if (!cert) {
        return nullptr;
    }
    unsigned char serial[16];
    if (RAND_bytes(serial, sizeof serial) != 1) {
        return nullptr;
    }
    // Clearing the top bit keeps the encoded serial within 16 bytes: a first byte of 0xff becomes
    // 0x7f, whereas DER would put an extra zero byte before 0xff to keep the number positive.
    serial[0] &= 0x7f;
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    const bool serialSet = number != nullptr && BN_to_ASN1_INTEGER(number, X509_get_serialNumber(cert.get()));
    BN_free(number);
    // X.509 counts versions from zero, so 2 means version 3, the one that allows extensions.
    if (!serialSet || X509_set_version(cert.get(), 2) != 1 || X509_set_pubkey(cert.get(), key) != 1
        || !SetCommonName(X509_get_subject_name(cert.get()), commonName)) {
        return nullptr;
    }
    // A self-signed certificate acts as its own issuer, which works because its subject name and
    // public key are already set.
    X509* signer = issuer != nullptr ? issuer : cert.get();
    // An hour back, so a client whose clock lags a little still accepts it.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    // The offset counts from now, not from the start date: 825 days give 71280000 seconds, so the
    // whole span is an hour longer.
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), static_cast<long>(days) * 24 * 3600);
    if (X509_set_issuer_name(cert.get(), X509_get_subject_name(signer)) != 1) {
        return nullptr;
    }
    // The authority may sign certificates but gets no server usage; the server certificate is the
    // reverse. "keyid" copies the signer's subject key identifier, so the authority needs its
    // "hash" extension for the two to link up. Clients match host names against the alternative
    // names, not the common name.
    const bool extended =
        authority ? AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE")
                        && AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign")
                        && AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash")
                  : AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE")
                        && AddExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature")
                        && AddExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth")
                        && AddExtension(cert.get(), signer, NID_subject_alt_name, altNames.constData())
                        && AddExtension(cert.get(), signer, NID_authority_key_identifier, "keyid");
    // X509_sign returns the signature's size, and 0 on failure.
    if (!extended || X509_sign(cert.get(), issuerKey != nullptr ? issuerKey : key, EVP_sha256()) == 0) {
        return nullptr;
    }
    return cert;
}

// QSaveFile writes to a temporary file and replaces path only at commit, so a failed write leaves
// the old key in place. Permissions are narrowed before commit, so the key doesn't appear under
// its final name with wider ones.
bool WritePrivate(const QString& path, const QByteArray& data, QString& error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || !file.commit()) {
        error = QStringLiteral("cannot write ") + path;
        return false;
    }
    return true;
}

// Replaces the file in the same all-or-nothing way, but keeps default permissions, as a
// certificate is meant to be read by others.
bool WritePublic(const QString& path, const QByteArray& data, QString& error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        error = QStringLiteral("cannot write ") + path;
        return false;
    }
    return true;
}

// A missing file and an unreadable one both give an empty array, which the PEM readers turn into
// null.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds the list in OpenSSL's syntax. In "IP:::1" the first colon ends the prefix and "::1" is
// the address. Extra names "box" and "a,b" add only ",DNS:box".
QByteArray AltNames(const QStringList& extraNames)
{
    QByteArray names = "DNS:localhost,IP:127.0.0.1,IP:::1";
    for (const QString& name : extraNames) {
        // A name with a separator in it would add names nobody asked for.
        if (name.contains(QLatin1Char(',')) || name.contains(QLatin1Char(':')) || name.isEmpty()) {
            continue;
        }
        names += ",DNS:" + name.toLatin1();
    }
    return names;
}

} // namespace

bool CertificateAuthority::Prepare(const QString& stateDir, const QStringList& extraNames, QString& error)
{
    QDir dir(stateDir);
    const QString caKeyPath = dir.filePath(QStringLiteral("ca.key"));
    const QString caCertPath = dir.filePath(QStringLiteral("ca-cert.pem"));
    KeyPtr caKey = ReadKey(ReadAll(caKeyPath));
    CertPtr caCert = ReadCert(ReadAll(caCertPath));
    // Key and certificate are replaced together unless both load and belong to each other. This
    // also recovers from a start that wrote a new key but failed on the certificate. Clients must
    // then trust the new certificate.
    if (!caKey || !caCert || X509_check_private_key(caCert.get(), caKey.get()) != 1) {
        caKey = NewKey();
        caCert = caKey ? Issue(caKey.get(), "Tolvo local CA", nullptr, nullptr, CA_VALID_DAYS, true, {}) : nullptr;
        if (!caCert) {
            error = QStringLiteral("cannot create the certificate authority");
            return false;
        }
        if (!WritePrivate(caKeyPath, KeyPem(caKey.get()), error)
            || !WritePublic(caCertPath, CertPem(caCert.get()), error)) {
            return false;
        }
    }
    // The server key lives only in memory; nothing here writes it to the state folder.
    KeyPtr serverKey = NewKey();
    CertPtr serverCert = serverKey ? Issue(serverKey.get(), "localhost", caCert.get(), caKey.get(),
                                           SERVER_VALID_DAYS, false, AltNames(extraNames))
                                   : nullptr;
    if (!serverCert) {
        error = QStringLiteral("cannot issue the server certificate");
        return false;
    }
    m_caPem = CertPem(caCert.get());
    m_serverPem = CertPem(serverCert.get());
    m_serverKeyPem = KeyPem(serverKey.get());
    return !m_caPem.isEmpty() && !m_serverPem.isEmpty() && !m_serverKeyPem.isEmpty();
}

// Needs a successful Prepare first, since m_caPem is empty until then. An existing folder counts
// as success for mkpath.
bool CertificateAuthority::WriteCaCertificate(const QString& path, QString& error) const
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        error = QStringLiteral("cannot create ") + folder;
        return false;
    }
    return WritePublic(path, m_caPem, error);
}

QSslCertificate CertificateAuthority::ServerCertificate() const
{
    return QSslCertificate(m_serverPem, QSsl::Pem);
}

QSslKey CertificateAuthority::ServerKey() const
{
    return QSslKey(m_serverKeyPem, QSsl::Ec, QSsl::Pem);
}
