#pragma once
// What the loopback servers share: their TLS settings and their tear-down.
#include <QFile>
#include <QObject>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>

#include "tls/TestCertificateAuthority.h"

namespace tolvo::test::detail {

inline QByteArray ReadFile(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Presents the certificate; asks nothing of the client.
inline QSslConfiguration MakeServerConfiguration(const TestCertificateAuthority::ServerCertificate& certificate)
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    const QList<QSslCertificate> chain = QSslCertificate::fromData(ReadFile(certificate.certificatePath), QSsl::Pem);
    if (!chain.isEmpty()) config.setLocalCertificate(chain.first());
    config.setPrivateKey(QSslKey(ReadFile(certificate.keyPath), QSsl::Ec, QSsl::Pem));
    return config;
}

// The sockets are the listener's children: quiet them before it goes, so none reports into a
// half-destroyed server.
inline void AbortSockets(QObject& listener)
{
    for (QSslSocket* socket : listener.findChildren<QSslSocket*>()) {
        socket->disconnect();
        socket->abort();
    }
}

}  // namespace tolvo::test::detail
