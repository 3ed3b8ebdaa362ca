#pragma once

#include "FaultSettings.h"
#include "MessagingService.h"
#include "RegistrationService.h"
#include "RestApi.h"
#include "ServiceStore.h"
#include "StreamServer.h"
#include "UnexpectedRequests.h"

#include <QHash>
#include <QHttpServer>
#include <QJsonObject>
#include <QString>

// The test and admin interface: plain HTTP with JSON, on loopback only. It drives simulated accounts,
// reads what the service sent (messages, notices, SMS, pushes, typing), injects stream messages and
// switches faults. Its own mistakes answer 400 or 404 with {"error": ...}; they are not counted as
// unexpected client requests.
class AdminApi
{
public:
    AdminApi(ServiceStore& store, RegistrationService& registration, MessagingService& messaging,
             StreamServer& stream, RestApi& rest, FaultSettings& faults, UnexpectedRequests& unexpected);

    [[nodiscard]] bool Listen(int port, QString& error);
    [[nodiscard]] int Port() const { return m_port; }

    // One answer: an HTTP status and a JSON object.
    struct Answer
    {
        int status = 200;
        QJsonObject body;
    };

private:

    [[nodiscard]] Answer Dispatch(const QString& method, const QString& path, const QueryString& query,
                                  const QJsonObject& body);
    [[nodiscard]] Answer Status() const;
    [[nodiscard]] Answer CreateAccount(const QJsonObject& body);
    [[nodiscard]] Answer GetAccounts(const QueryString& query);
    [[nodiscard]] Answer SetAutoDeliver(const QJsonObject& body);
    [[nodiscard]] Answer Revoke(const QJsonObject& body);
    [[nodiscard]] Answer SendAs(const QJsonObject& body, bool picture);
    [[nodiscard]] Answer Messages(const QueryString& query);
    [[nodiscard]] Answer Notices(const QueryString& query);
    [[nodiscard]] Answer Deliver(const QJsonObject& body);
    [[nodiscard]] Answer Typing(const QueryString& query) const;
    [[nodiscard]] Answer Inject(const QJsonObject& body);
    [[nodiscard]] Answer Drop(const QJsonObject& body);
    [[nodiscard]] Answer Sms(const QueryString& query);
    [[nodiscard]] Answer Pushes(const QueryString& query);
    [[nodiscard]] Answer SetFaults(const QJsonObject& body);
    [[nodiscard]] Answer ClearFaults();
    [[nodiscard]] Answer Unexpected() const;

    ServiceStore& m_store;
    RegistrationService& m_registration;
    MessagingService& m_messaging;
    StreamServer& m_stream;
    RestApi& m_rest;
    FaultSettings& m_faults;
    UnexpectedRequests& m_unexpected;
    QHttpServer m_server;
    int m_port = 0;
    // Next sequence number of each simulated sender that gives none, like a phone's own counter.
    QHash<QString, int> m_nextSeq;
};
