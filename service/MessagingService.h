#pragma once

#include "FaultSettings.h"
#include "IMembershipListener.h"
#include "IStreamHub.h"
#include "RegistrationService.h"
#include "RestReply.h"
#include "RestRequest.h"
#include "ServiceConfig.h"
#include "ServiceStore.h"
#include "StoredMessage.h"
#include "TypingEvent.h"
#include "UnexpectedRequests.h"

#include <QJsonObject>
#include <QList>

// Messages between accounts: sending texts and pictures, the recipient's stream (or its poll and a
// push when it has no stream), acknowledgements and the delivery notices they produce, typing, the
// address book and the file host. A message is held until its recipient acknowledges it, a delivery
// notice until its recipient acknowledges that.
class MessagingService : public IMembershipListener
{
public:
    MessagingService(const ServiceConfig& config, ServiceStore& store, RegistrationService& registration,
                     UnexpectedRequests& unexpected);

    void SetStreamHub(IStreamHub* hub) { m_hub = hub; }
    // The port picture addresses name (the REST port once it is listening).
    void SetPicturePort(int port) { m_picturePort = port; }

    [[nodiscard]] RestReply SendText(const RestRequest& request);
    [[nodiscard]] RestReply SendMedia(const RestRequest& request);
    [[nodiscard]] RestReply UserIsTyping(const RestRequest& request);
    [[nodiscard]] RestReply MessageReceivedAck(const RestRequest& request);
    [[nodiscard]] RestReply MessageDeliveredAck(const RestRequest& request);
    [[nodiscard]] RestReply GetRecentMessages(const RestRequest& request);
    [[nodiscard]] RestReply ShareAddressBook(const RestRequest& request);
    [[nodiscard]] RestReply FileUpload(const RestRequest& request);
    [[nodiscard]] RestReply FileDownload(const RestRequest& request);
    [[nodiscard]] RestReply Picture(const RestRequest& request);

    // A stream of the phone has just authenticated: everything still held for it goes out on it.
    void OnStreamAuthenticated(const QString& phone);
    [[nodiscard]] bool WantsAddressBook(const QString& phone);

    // Admin: a message from a simulated account (or any number) to a user; picture bytes make it a
    // picture message. Fills the message's token.
    [[nodiscard]] bool SendAs(StoredMessage& message, const QByteArray& picture, QString& error);
    // Admin: the (simulated) recipient acknowledges the message, so its sender hears of the delivery.
    [[nodiscard]] bool Deliver(qint64 token, QString& error);
    [[nodiscard]] const QList<TypingEvent>& TypingEvents() const { return m_typing; }

    void OnJoined(const QString& phone) override;
    void OnLeft(const QString& phone) override;

private:
    // Checks the device and access token of an API request; false with the refusal to answer.
    [[nodiscard]] bool Authorize(const RestRequest& request, DeviceRecord& device, RestReply& refusal);
    // Authorize, then the message token of an acknowledgement.
    [[nodiscard]] bool AuthorizeAck(const RestRequest& request, DeviceRecord& device, qint64& token,
                                    RestReply& refusal);
    [[nodiscard]] RestReply Unexpected(const RestRequest& request, const QString& why, int status);
    [[nodiscard]] bool IsUser(const QString& phone, AccountRecord& account);
    // Stores the message and sends it on to its recipient.
    [[nodiscard]] bool Accept(StoredMessage& message);
    void Route(const StoredMessage& message);
    [[nodiscard]] bool Acknowledge(const StoredMessage& message);
    void RouteNotice(const StoredNotice& notice);
    // Sends to the phone's stream, or a push with the text when it has none.
    void SendOrPush(const QString& phone, const QByteArray& message, const QString& pushText);
    [[nodiscard]] RestReply SendMessage(const RestRequest& request, bool media);
    // The members only a picture, or only a text, message has; false with the refusal.
    [[nodiscard]] bool ReadPicture(const RestRequest& request, const QJsonObject& body, StoredMessage& message,
                                   RestReply& refusal);
    [[nodiscard]] bool ReadText(const RestRequest& request, const QJsonObject& body, StoredMessage& message,
                                RestReply& refusal);

    const ServiceConfig& m_config;
    ServiceStore& m_store;
    RegistrationService& m_registration;
    UnexpectedRequests& m_unexpected;
    IStreamHub* m_hub = nullptr;
    int m_picturePort = 0;
    QList<TypingEvent> m_typing;
};
