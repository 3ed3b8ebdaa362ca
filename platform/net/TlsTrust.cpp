/*
 * Builds the TLS configuration for connections and holds the switches tests use to steer the
 * network layer. MakeTlsConfiguration starts from Qt's default and picks a CA file: the path set
 * by a test first, then the device setting, else Qt's own list stays. The test functions either
 * set that path or arm a fault under its name.
 */
#include "TlsTrust_p.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslSocket>

#include <map>
#include <string>

#include "NetFaults_p.h"
#include "pal/net/NetTestHooks.h"
#include "pal/runtime/FaultSwitch.h"
#include "pal/system/DeviceModel.h"
#include "pal/system/PlatformLog.h"

namespace pal::net::detail {

namespace {

constexpr const char* CA_BUNDLE_SETTING = "tls.ca_bundle";

std::string& TestBundleOverride()
{
    static std::string path;
    return path;
}

// The certificates of a bundle file, read once per path.
QList<QSslCertificate> LoadBundle(const std::string& path)
{
    // An unreadable path is kept as an empty list too, so the file is not tried again and the
    // message is logged once per path.
    static std::map<std::string, QList<QSslCertificate>> cache;
    auto it = cache.find(path);
    if (it != cache.end()) return it->second;
    QList<QSslCertificate> certificates;
    QFile file(QString::fromStdString(path));
    if (file.open(QIODevice::ReadOnly)) certificates = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
    if (certificates.isEmpty()) {
        // Trusting nothing: every TLS connection fails verification until the setting is fixed.
        pal::system::WritePlatformLog(__func__, __LINE__,
                                      pal::base::String("no CA certificate could be read from the tls.ca_bundle file"));
    }
    cache.emplace(path, certificates);
    return certificates;
}

}  // namespace

QSslConfiguration MakeTlsConfiguration()
{
    // This is a copy, so the changes below leave Qt's process-wide default alone.
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    config.setProtocol(QSsl::SecureProtocols);
    std::string bundle = TestBundleOverride();
    if (bundle.empty()) {
        bundle = pal::system::DeviceModel::GetInstance()
                     .GetSetting(pal::base::String(CA_BUNDLE_SETTING), pal::base::String())
                     .ToStdString();
    }
    // The bundle replaces the CA list and is not added to it, so the system's CAs no longer count.
    if (!bundle.empty()) config.setCaCertificates(LoadBundle(bundle));
    return config;
}

}  // namespace pal::net::detail

namespace pal::test {

void SetTrustedCaBundle(const std::string& pemPath)
{
    // Affects configurations made after this call; an empty path brings the device setting back.
    pal::net::detail::TestBundleOverride() = pemPath;
}

void FailNextHttpSessionConstruct(pal::result r, int count)
{
    pal::runtime::FaultSwitch::Arm(pal::net::detail::FAULT_HTTP_SESSION_CONSTRUCT, r, count);
}

void FailNextHttpSubmit(pal::result r, int count)
{
    pal::runtime::FaultSwitch::Arm(pal::net::detail::FAULT_HTTP_SUBMIT, r, count);
}

void FailNextHttpBodyRead(pal::result r, int count)
{
    pal::runtime::FaultSwitch::Arm(pal::net::detail::FAULT_HTTP_READ_BODY, r, count);
}

void FailNextSocketReceive(pal::result r, int count)
{
    pal::runtime::FaultSwitch::Arm(pal::net::detail::FAULT_SOCKET_RECEIVE, r, count);
}

}  // namespace pal::test
