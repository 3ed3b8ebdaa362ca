#pragma once

#include "DeviceRecord.h"
#include "FaultSettings.h"
#include "IMembershipListener.h"
#include "RestReply.h"
#include "RestRequest.h"
#include "ServiceConfig.h"
#include "ServiceStore.h"
#include "UnexpectedRequests.h"

#include <QByteArray>
#include <QString>

// Sign-up and devices: register (a code per device id, "sent" by SMS), activate (a device key),
// deactivate, the default country, push ids, and the access tokens the stream's challenges yield.
class RegistrationService
{
public:
    enum class Auth
    {
        OK,
        BAD_TOKEN,
        UNKNOWN_DEVICE,
        REVOKED,
        STORAGE_ERROR,
    };

    RegistrationService(const ServiceConfig& config, ServiceStore& store, const FaultSettings& faults,
                        UnexpectedRequests& unexpected);

    void SetMembershipListener(IMembershipListener* listener) { m_membership = listener; }

    [[nodiscard]] RestReply Register(const RestRequest& request);
    [[nodiscard]] RestReply Activate(const RestRequest& request);
    [[nodiscard]] RestReply Deactivate(const RestRequest& request);
    [[nodiscard]] RestReply GetDefaultCountry(const RestRequest& request);
    [[nodiscard]] RestReply UpdatePhone(const RestRequest& request);
    // The web page for users whose code did not arrive: it sends the waiting code again by SMS.
    [[nodiscard]] RestReply ActivationPage(const RestRequest& request);

    // Checks a request's access token against the tokens of the device's latest challenge rounds (only
    // the newest while the strict-token fault is on).
    [[nodiscard]] Auth Authenticate(const QString& udid, const QString& token, DeviceRecord& device);
    // Looks a device up for the stream.
    [[nodiscard]] Auth FindDevice(const QString& udid, DeviceRecord& device);
    // A new challenge for the device; its answer becomes a valid access token at once, since the
    // client takes it into use before its second stream request is answered.
    [[nodiscard]] bool IssueChallenge(const DeviceRecord& device, QByteArray& challenge);

    // Admin: a number that only tests drive.
    [[nodiscard]] bool CreateSimulatedAccount(const QString& phone, bool autoDeliver, QString& error);
    // Admin: the number's device is told on its stream that its account is gone.
    [[nodiscard]] bool RevokeAccount(const QString& phone, QString& error);

private:
    [[nodiscard]] RestReply Unexpected(const RestRequest& request, const QString& why, int status);

    const ServiceConfig& m_config;
    ServiceStore& m_store;
    const FaultSettings& m_faults;
    UnexpectedRequests& m_unexpected;
    IMembershipListener* m_membership = nullptr;
};
