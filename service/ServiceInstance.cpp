/*
 * Brings the parts of the service up in a fixed order and takes them down together. Start checks
 * the configuration, prepares the state folder, builds Parts, then opens the database, the
 * certificates and the three listeners. If one of these openings fails, all the parts are
 * destroyed again, and the port getters, which return 0 without parts, do so after such a start.
 */
#include "ServiceInstance.h"

#include "AdminApi.h"
#include "CertificateAuthority.h"
#include "FaultSettings.h"
#include "MessagingService.h"
#include "RegistrationService.h"
#include "RestApi.h"
#include "ServiceStore.h"
#include "StreamServer.h"
#include "UnexpectedRequests.h"

#include <QDir>
#include <QFile>

// Members in construction order; each part is built over the ones before it.
struct ServiceInstance::Parts
{
    explicit Parts(const ServiceConfig& config)
        : registration(config, store, faults, unexpected), messaging(config, store, registration, unexpected),
          rest(registration, messaging, faults, unexpected), stream(config, registration, messaging, faults, unexpected),
          admin(store, registration, messaging, stream, rest, faults, unexpected)
    {
        // These two links point from an earlier part to a later one, so they can be made only once
        // both exist.
        registration.SetMembershipListener(&messaging);
        messaging.SetStreamHub(&stream);
    }

    ServiceStore store;
    FaultSettings faults;
    UnexpectedRequests unexpected;
    CertificateAuthority authority;
    RegistrationService registration;
    MessagingService messaging;
    RestApi rest;
    StreamServer stream;
    AdminApi admin;
};

ServiceInstance::ServiceInstance(const ServiceConfig& config) : m_config(config) {}

// Defined here because unique_ptr needs the complete Parts to delete it, and the header only
// declares it.
ServiceInstance::~ServiceInstance() = default;

bool ServiceInstance::Start(QString& error)
{
    if (!m_config.Validate(error)) {
        return false;
    }
    if (!QDir().mkpath(m_config.stateDir)) {
        error = QStringLiteral("cannot create the state folder ") + m_config.stateDir;
        return false;
    }
    // The folder holds the device keys and the CA's private key.
    QFile::setPermissions(m_config.stateDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_parts = std::make_unique<Parts>(m_config);
    // The order matters: the store is open and the certificates are ready before a listener can
    // accept a connection.
    if (!m_parts->store.Open(QDir(m_config.stateDir).filePath(QStringLiteral("service.sqlite")), error)
        || !m_parts->authority.Prepare(m_config.stateDir, m_config.hostNames, error)
        || !m_parts->authority.WriteCaCertificate(m_config.CaOutPath(), error)
        || !m_parts->rest.Listen(m_parts->authority, m_config.restPort, error)
        || !m_parts->stream.Listen(m_parts->authority, m_config.streamPort, error)
        || !m_parts->admin.Listen(m_config.adminPort, error)) {
        m_parts.reset();
        return false;
    }
    // Known only after Listen, since a configured port of 0 means a free one is picked.
    m_parts->messaging.SetPicturePort(m_parts->rest.Port());
    return true;
}

int ServiceInstance::RestPort() const
{
    return m_parts ? m_parts->rest.Port() : 0;
}

int ServiceInstance::StreamPort() const
{
    return m_parts ? m_parts->stream.Port() : 0;
}

int ServiceInstance::AdminPort() const
{
    return m_parts ? m_parts->admin.Port() : 0;
}

QString ServiceInstance::ReadyLine() const
{
    // Both paths go into one arg() call, so a "%5" inside the first is not taken for a marker.
    return QStringLiteral("tolvo-service ready rest=%1 stream=%2 admin=%3 ca=%4 state=%5")
        .arg(RestPort())
        .arg(StreamPort())
        .arg(AdminPort())
        .arg(m_config.CaOutPath(), m_config.stateDir);
}
