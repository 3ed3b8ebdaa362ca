#pragma once

#include "FaultSettings.h"
#include "IStreamHub.h"
#include "MessagingService.h"
#include "RegistrationService.h"
#include "ServiceConfig.h"
#include "StreamSession.h"
#include "UnexpectedRequests.h"

#include <QObject>
#include <QSslServer>

#include <map>
#include <memory>

class CertificateAuthority;

// The TLS stream endpoint: accepts connections, answers their requests (challenge, answer check,
// confirmation) and writes the messages the service holds for each authenticated phone.
class StreamServer : public IStreamHub
{
public:
    StreamServer(const ServiceConfig& config, RegistrationService& registration, MessagingService& messaging,
                 const FaultSettings& faults, UnexpectedRequests& unexpected);
    ~StreamServer() override;
    StreamServer(const StreamServer&) = delete;
    StreamServer& operator=(const StreamServer&) = delete;

    [[nodiscard]] bool Listen(const CertificateAuthority& authority, int port, QString& error);
    [[nodiscard]] int Port() const { return m_port; }

    bool SendToPhone(const QString& phone, const QByteArray& message) override;
    [[nodiscard]] bool IsOnline(const QString& phone) const override;
    // Writes raw bytes on the phone's streams (every stream when phone is empty); the number written to.
    int SendRawToPhone(const QString& phone, const QByteArray& bytes);
    // Closes the phone's streams (every stream when phone is empty); the number closed.
    int Drop(const QString& phone);
    [[nodiscard]] int SessionCount() const { return static_cast<int>(m_sessions.size()); }

    // Used by the sessions.
    [[nodiscard]] RegistrationService& Registration() { return m_registration; }
    [[nodiscard]] MessagingService& Messaging() { return m_messaging; }
    [[nodiscard]] const FaultSettings& Faults() const { return m_faults; }
    [[nodiscard]] UnexpectedRequests& Unexpected() { return m_unexpected; }
    // The session's socket went away; it is removed from the event loop, never from inside its own
    // callback.
    void ScheduleRemoval(int id);

private:
    void Accept(QSslServer& server);

    const ServiceConfig& m_config;
    RegistrationService& m_registration;
    MessagingService& m_messaging;
    const FaultSettings& m_faults;
    UnexpectedRequests& m_unexpected;
    QSslServer m_server;
    QSslServer m_serverIpv6;
    QObject m_context;
    int m_port = 0;
    int m_nextId = 1;
    std::map<int, std::unique_ptr<StreamSession>> m_sessions;
};
