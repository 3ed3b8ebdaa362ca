#pragma once

#include "FaultSettings.h"
#include "MessagingService.h"
#include "RegistrationService.h"
#include "RestReply.h"
#include "RestRequest.h"
#include "UnexpectedRequests.h"

#include <QHttpServer>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <QString>

#include <memory>
#include <vector>

class CertificateAuthority;

// The REST side over HTTPS: every request of the three host kinds (registration, main API, file
// host) under "/1/", on one port. Requests are answered from the event loop; a slow-reply fault
// delays the answer, a stall fault holds it until the fault is cleared, when the connection is
// closed unanswered.
class RestApi
{
public:
    RestApi(RegistrationService& registration, MessagingService& messaging, const FaultSettings& faults,
            UnexpectedRequests& unexpected);
    ~RestApi();
    RestApi(const RestApi&) = delete;
    RestApi& operator=(const RestApi&) = delete;

    [[nodiscard]] bool Listen(const CertificateAuthority& authority, int port, QString& error);
    [[nodiscard]] int Port() const { return m_port; }
    // Closes the connections of the requests held by a stall.
    void ReleaseStalled();
    [[nodiscard]] int StalledCount() const { return static_cast<int>(m_stalled.size()); }
    // Answers waiting for the slow-reply delay.
    [[nodiscard]] int DelayedCount() const { return m_delayed; }

private:
    void Handle(const QHttpServerRequest& request, QHttpServerResponder&& responder);
    [[nodiscard]] RestReply Dispatch(const RestRequest& request);

    RegistrationService& m_registration;
    MessagingService& m_messaging;
    const FaultSettings& m_faults;
    UnexpectedRequests& m_unexpected;
    QHttpServer m_server;
    QObject m_context; // owns the timers of delayed answers, so none fires after the API is gone
    int m_port = 0;
    int m_delayed = 0;
    struct Held
    {
        std::shared_ptr<QHttpServerResponder> responder;
        QPointer<QTcpSocket> socket; // the server deletes a socket whose client went away
    };
    std::vector<Held> m_stalled;
};
