/*
 * Carries a phone number through its life on the service: waiting registration, active device, and
 * departure or revocation. Register stores a code under the device id, Activate trades that code
 * for a device key, and Deactivate or RevokeAccount takes the device off the number again. For the
 * stream, IssueChallenge stores the expected answer as an access token, which Authenticate later
 * accepts. State lives in the store; the membership listener hears of a number joining or leaving
 * only after the store has taken the change.
 */
#include "RegistrationService.h"

#include "CountryTable.h"
#include "JsonText.h"
#include "PhoneNumbers.h"
#include "RequestCheck.h"
#include "StreamAuth.h"

#include <QDebug>

namespace {

const int CODE_DIGITS = 4;
const int DEVICE_KEY_BYTES = 32;
const int CHALLENGE_BYTES = 32;
const char* const SMS_TEXT = "Your Tolvo code is ";

// Values for the reply's own status field; the HTTP code is passed separately.
const int STATUS_OK = 1;
const int STATUS_REFUSED = 0;
const int STATUS_FAILED = -1;
const int STATUS_NO_NUMBER = -103;

// Compares without leaking through timing how much of a secret matched.
bool SameSecret(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        // Differing bytes leave bits set that no later round can clear: '1' against '3' gives 0x31
        // ^ 0x33 = 0x02. The loop has no early exit, so its length does not depend on where the
        // first difference is.
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

} // namespace

// The four arguments are kept as references and must outlive this object. Fault settings are
// therefore read live on each call. The membership listener stays null until it is set, which is
// why its uses test for null.
RegistrationService::RegistrationService(const ServiceConfig& config, ServiceStore& store,
                                         const FaultSettings& faults, UnexpectedRequests& unexpected)
    : m_config(config), m_store(store), m_faults(faults), m_unexpected(unexpected)
{
}

// For requests a proper client would not send. The description masks secret values, so the reason
// text passed in must not contain one either.
RestReply RegistrationService::Unexpected(const RestRequest& request, const QString& why, int status)
{
    m_unexpected.Record(RequestCheck::Describe(request) + QStringLiteral(": ") + why);
    return RestReply::Status(status, 400);
}

// Runs all request checks before the first write, so a refused request leaves nothing in the
// store. The key check asks only for presence; an empty device id or number passes it and is
// caught by the later checks.
RestReply RegistrationService::Register(const RestRequest& request)
{
    const QString missing = RequestCheck::MissingKey(
        request, {"format", "developer_id", "phone_number", "country_idd_code", "cc", "mcc", "mnc", "device_type",
                  "system_version", "tolvo_version", "udid"});
    if (!missing.isEmpty()) {
        return Unexpected(request, QStringLiteral("no ") + missing, STATUS_FAILED);
    }
    const QString udid = request.query.Value(QStringLiteral("udid"));
    if (!RequestCheck::IsUdid(udid)) {
        return Unexpected(request, QStringLiteral("device id is not 40 lowercase hex digits"), STATUS_FAILED);
    }
    if (!SameSecret(request.query.Value(QStringLiteral("developer_id")).toUtf8(), m_config.developerId.toUtf8())) {
        return Unexpected(request, QStringLiteral("wrong developer id"), STATUS_FAILED);
    }
    const QString idd = request.query.Value(QStringLiteral("country_idd_code"));
    const QString phone = PhoneNumbers::FromRegistration(idd, request.query.Value(QStringLiteral("phone_number")));
    // A number that does not parse gets its own status and is not recorded as an unexpected
    // request.
    if (phone.isEmpty()) {
        return RestReply::Status(STATUS_NO_NUMBER, 400);
    }
    const QByteArray code = StreamAuth::RandomDigits(CODE_DIGITS);
    // The dialling code is kept with the registration because the activation request does not have
    // to carry it, and Activate needs it for the account.
    const RegistrationRecord registration{udid, phone, idd, request.query.Value(QStringLiteral("cc")),
                                          QString::fromLatin1(code)};
    const QString pushToken = request.query.Value(QStringLiteral("push_token"));
    // The chain runs left to right and stops at the first failure. The SMS comes last, so a code
    // goes out only after the registration it belongs to is stored. The push token is optional: an
    // empty one is skipped, not stored.
    if (code.isEmpty() || !m_store.PutRegistration(registration)
        || (!pushToken.isEmpty() && !m_store.PutPushToken(udid, pushToken))
        || !m_store.AddSms(phone, QLatin1String(SMS_TEXT) + registration.code)) {
        return RestReply::Status(STATUS_FAILED, 500);
    }
    qInfo().noquote() << "registration of" << phone << "waits for its code";
    return RestReply::Json("{\"status\":1,\"phone_number\":" + JsonText::Quote(phone) + "}");
}

// Finds the waiting registration by device id alone; the phone number comes from that record and
// not from the request.
RestReply RegistrationService::Activate(const RestRequest& request)
{
    const QString missing = RequestCheck::MissingKey(request, {"format", "activation_code", "udid"});
    if (!missing.isEmpty()) {
        return Unexpected(request, QStringLiteral("no ") + missing, STATUS_FAILED);
    }
    const QString udid = request.query.Value(QStringLiteral("udid"));
    RegistrationRecord registration;
    bool found = false;
    if (!m_store.GetRegistration(udid, registration, found)) {
        return RestReply::Status(STATUS_FAILED, 500);
    }
    // An unknown device id and a wrong code get the same answer, so the caller cannot tell which
    // of them failed.
    if (!found || !SameSecret(request.query.Value(QStringLiteral("activation_code")).toUtf8(),
                              registration.code.toUtf8())) {
        return RestReply::Status(STATUS_FAILED);
    }
    AccountRecord previous;
    bool hadAccount = false;
    // The old account must be read before PutAccount replaces it: it tells which device to revoke
    // and whether the number counts as new.
    if (!m_store.GetAccount(registration.phone, previous, hadAccount)) {
        return RestReply::Status(STATUS_FAILED, 500);
    }
    const QByteArray deviceKey = StreamAuth::RandomHex(DEVICE_KEY_BYTES);
    // The last two values are the simulated and automatic delivery flags, so activating a
    // simulated number turns it into a real account.
    const AccountRecord account{registration.phone, udid, registration.idd, false, true};
    // A number moving to a new device leaves the old device behind, revoked.
    const bool revokedOld = !hadAccount || previous.udid.isEmpty() || previous.udid == udid
                            || m_store.RevokeDevice(previous.udid);
    // revokedOld is also true when there was nothing to revoke: a new number, an account without a
    // device, or the same device activating again. The registration is deleted last, so if storing
    // the device or the account fails, the same code can be tried again.
    if (deviceKey.isEmpty() || !revokedOld
        || !m_store.PutDevice(DeviceRecord{udid, registration.phone, QString::fromLatin1(deviceKey), false})
        || !m_store.PutAccount(account) || !m_store.DeleteRegistration(udid)) {
        return RestReply::Status(STATUS_FAILED, 500);
    }
    qInfo().noquote() << "activated" << registration.phone;
    // Decided from the previous account, not the new one. A number joins when it had no account or
    // its real device had left; moving to another device or taking over a simulated number is no
    // join, since it was already a member.
    const bool joined = !hadAccount || (previous.udid.isEmpty() && !previous.simulated);
    if (joined && m_membership != nullptr) {
        m_membership->OnJoined(registration.phone);
    }
    return RestReply::Json("{\"status\":1,\"device_key\":" + JsonText::Quote(QString::fromLatin1(deviceKey)) + "}");
}

// Ends a device's use of its number. The device is revoked first, then the account is detached
// from it.
RestReply RegistrationService::Deactivate(const RestRequest& request)
{
    const QString missing =
        RequestCheck::MissingKey(request, {"format", "phone_number", "device_key", "udid", "country_idd_code"});
    if (!missing.isEmpty()) {
        return Unexpected(request, QStringLiteral("no ") + missing, STATUS_FAILED);
    }
    DeviceRecord device;
    bool found = false;
    if (!m_store.GetDevice(request.query.Value(QStringLiteral("udid")), device, found)) {
        return RestReply::Status(STATUS_FAILED, 500);
    }
    const QString phone = PhoneNumbers::FromRegistration(request.query.Value(QStringLiteral("country_idd_code")),
                                                         request.query.Value(QStringLiteral("phone_number")));
    // Any mismatch gets one common answer. A number that does not parse is empty here and is
    // refused because it differs from the device's number.
    if (!found || device.revoked || phone != device.phone
        || !SameSecret(request.query.Value(QStringLiteral("device_key")).toUtf8(), device.deviceKey.toUtf8())) {
        return RestReply::Status(STATUS_FAILED);
    }
    AccountRecord account;
    bool hasAccount = false;
    if (!m_store.RevokeDevice(device.udid) || !m_store.GetAccount(phone, account, hasAccount)) {
        return RestReply::Status(STATUS_FAILED, 500);
    }
    // The account is cleared, and the listener told, only while it still points at this device. If
    // another device holds the number, it keeps its account and the number stays a member.
    if (hasAccount && account.udid == device.udid) {
        account.udid.clear();
        if (!m_store.PutAccount(account)) {
            return RestReply::Status(STATUS_FAILED, 500);
        }
        if (m_membership != nullptr) {
            m_membership->OnLeft(phone);
        }
    }
    qInfo().noquote() << "deactivated" << phone;
    return RestReply::Status(STATUS_OK);
}

// Only the mcc chooses the country; mnc has to be present but its value is not used. An mcc that
// is empty or not a number fails like an unknown one.
RestReply RegistrationService::GetDefaultCountry(const RestRequest& request)
{
    const QString missing = RequestCheck::MissingKey(request, {"format", "mcc", "mnc"});
    if (!missing.isEmpty()) {
        return Unexpected(request, QStringLiteral("no ") + missing, STATUS_FAILED);
    }
    bool ok = false;
    const int mcc = request.query.Value(QStringLiteral("mcc")).toInt(&ok);
    CountryEntry country;
    if (!ok || !CountryTable::Lookup(mcc, country)) {
        return RestReply::Status(STATUS_FAILED);
    }
    return RestReply::Json("{\"country_idd_code\":" + JsonText::Quote(country.iddCode)
                           + ",\"country_code\":" + JsonText::Quote(country.isoCode)
                           + ",\"country_name\":" + JsonText::Quote(country.name) + "}");
}

// Stores a push token by device id. Unlike the other handlers, it reports failures with status 0
// instead of -1.
RestReply RegistrationService::UpdatePhone(const RestRequest& request)
{
    const QString missing = RequestCheck::MissingKey(request, {"format", "push_token", "udid", "system_version"});
    if (!missing.isEmpty()) {
        return Unexpected(request, QStringLiteral("no ") + missing, STATUS_REFUSED);
    }
    const QString udid = request.query.Value(QStringLiteral("udid"));
    const QString token = request.query.Value(QStringLiteral("push_token"));
    // The client may send this before it registered, so an unknown device id is fine.
    if (!RequestCheck::IsUdid(udid) || token.isEmpty()) {
        return RestReply::Status(STATUS_REFUSED);
    }
    if (!m_store.PutPushToken(udid, token)) {
        return RestReply::Status(STATUS_REFUSED, 500);
    }
    return RestReply::Status(STATUS_OK);
}

RestReply RegistrationService::ActivationPage(const RestRequest& request)
{
    const QString missing = RequestCheck::MissingKey(request, {"phn", "udid"});
    if (!missing.isEmpty()) {
        // Missing keys are recorded but do not end the request: the absent value reads as empty,
        // and the user still gets a readable page.
        m_unexpected.Record(RequestCheck::Describe(request) + QStringLiteral(": no ") + missing);
    }
    RegistrationRecord registration;
    bool found = false;
    QString text;
    if (!m_store.GetRegistration(request.query.Value(QStringLiteral("udid")), registration, found)) {
        return RestReply::Status(STATUS_FAILED, 500);
    }
    // The page never shows the code: it only sends it again to the number that registered.
    if (found && registration.phone == request.query.Value(QStringLiteral("phn"))) {
        // Sends the stored code again instead of making a new one, so an earlier SMS that arrives
        // late still works.
        if (!m_store.AddSms(registration.phone, QLatin1String(SMS_TEXT) + registration.code)) {
            return RestReply::Status(STATUS_FAILED, 500);
        }
        text = QStringLiteral("We have sent your activation code again by SMS to +%1. "
                              "Enter it on the activation screen.").arg(registration.phone);
    } else {
        text = QStringLiteral("No registration is waiting for this number. Go back and register again.");
    }
    RestReply reply;
    reply.contentType = "text/html; charset=utf-8";
    // The text is escaped here, after the number has been put into it, so it must be passed as
    // plain text and not as markup.
    reply.body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Tolvo activation</title></head>"
                 "<body><h1>Tolvo activation</h1><p>" + text.toHtmlEscaped().toUtf8() + "</p></body></html>";
    return reply;
}

// The record is filled in for a revoked device too, so a caller can still use it along with the
// REVOKED result.
RegistrationService::Auth RegistrationService::FindDevice(const QString& udid, DeviceRecord& device)
{
    bool found = false;
    if (!m_store.GetDevice(udid, device, found)) {
        return Auth::STORAGE_ERROR;
    }
    if (!found) {
        return Auth::UNKNOWN_DEVICE;
    }
    return device.revoked ? Auth::REVOKED : Auth::OK;
}

RegistrationService::Auth RegistrationService::Authenticate(const QString& udid, const QString& token,
                                                            DeviceRecord& device)
{
    // The device's state comes before its tokens, so a revoked device is refused even with a token
    // that would match.
    const Auth found = FindDevice(udid, device);
    if (found != Auth::OK) {
        return found;
    }
    QList<QByteArray> tokens;
    if (!m_store.AccessTokens(udid, tokens)) {
        return Auth::STORAGE_ERROR;
    }
    // Relies on the list being ordered newest first. With tokenRounds at 3 and five tokens listed,
    // the first three are compared; in strict mode only the first is.
    const qsizetype rounds = m_faults.strictTokens ? 1 : m_config.tokenRounds;
    for (qsizetype i = 0; i < tokens.size() && i < rounds; ++i) {
        if (SameSecret(tokens[i], token.toLatin1())) {
            return Auth::OK;
        }
    }
    return Auth::BAD_TOKEN;
}

// Works out the answer the client should give, from the developer key, device id, device key and
// challenge, and stores that answer rather than the challenge. When the store fails, the challenge
// is already filled in but must not be used, as no token matches it.
bool RegistrationService::IssueChallenge(const DeviceRecord& device, QByteArray& challenge)
{
    challenge = StreamAuth::RandomHex(CHALLENGE_BYTES);
    if (challenge.isEmpty()) {
        return false;
    }
    const QByteArray answer = StreamAuth::Answer(m_config.developerKey.toLatin1(), device.udid.toLatin1(),
                                                 device.deviceKey.toLatin1(), challenge);
    return m_store.AddAccessToken(device.udid, answer, m_config.tokenRounds);
}

// Creates the number or changes an existing one; repeating the call for a simulated number just
// sets its delivery flag anew.
bool RegistrationService::CreateSimulatedAccount(const QString& phone, bool autoDeliver, QString& error)
{
    AccountRecord account;
    bool found = false;
    if (!m_store.GetAccount(phone, account, found)) {
        error = QStringLiteral("storage failed");
        return false;
    }
    // Only a number with an active real device is refused. A real account whose device has left
    // may be turned into a simulated one.
    if (found && !account.simulated && !account.udid.isEmpty()) {
        error = QStringLiteral("the number belongs to a real device");
        return false;
    }
    // The same membership rule as in Activate: a number that is already simulated does not join
    // twice.
    const bool joined = !found || (!account.simulated && account.udid.isEmpty());
    if (!m_store.PutAccount(AccountRecord{phone, QString(), QString(), true, autoDeliver})) {
        error = QStringLiteral("storage failed");
        return false;
    }
    if (joined && m_membership != nullptr) {
        m_membership->OnJoined(phone);
    }
    return true;
}

bool RegistrationService::RevokeAccount(const QString& phone, QString& error)
{
    AccountRecord account;
    bool found = false;
    // Simulated accounts have no device id, so they are turned away here as well. A failed read
    // gives the same message.
    if (!m_store.GetAccount(phone, account, found) || !found || account.udid.isEmpty()) {
        error = QStringLiteral("no device is active for that number");
        return false;
    }
    // Copied before the account is cleared, because RevokeDevice still needs it. The account
    // itself stays, without a device, so a later activation counts as joining again.
    const QString udid = account.udid;
    account.udid.clear();
    if (!m_store.RevokeDevice(udid) || !m_store.PutAccount(account)) {
        error = QStringLiteral("storage failed");
        return false;
    }
    if (m_membership != nullptr) {
        m_membership->OnLeft(phone);
    }
    return true;
}
