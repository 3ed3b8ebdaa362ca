#pragma once

#include <QByteArray>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QStringList>

// The service's own certificate authority, kept in the state folder: created on the first start and
// reused after, so a client that trusts its certificate keeps trusting restarts. The server
// certificate is issued afresh at every start for localhost, 127.0.0.1, ::1 and the extra names.
class CertificateAuthority
{
public:
    [[nodiscard]] bool Prepare(const QString& stateDir, const QStringList& extraNames, QString& error);
    // Copies the CA certificate to path (creating its folder).
    [[nodiscard]] bool WriteCaCertificate(const QString& path, QString& error) const;

    [[nodiscard]] const QByteArray& CaPem() const { return m_caPem; }
    [[nodiscard]] QSslCertificate ServerCertificate() const;
    [[nodiscard]] QSslKey ServerKey() const;

private:
    QByteArray m_caPem;
    QByteArray m_serverPem;
    QByteArray m_serverKeyPem;
};
