/*
 * Carries messages, delivery notices, typing signals, address books and pictures between phones,
 * with all but the typing signals kept in the store. A send request is authorized, parsed and
 * checked, then numbered and stored before it is offered to the recipient. The recipient's
 * acknowledgement marks it received and creates a notice that travels back to the sender in the
 * same way. What could not be sent live stays in the store and is read again by a poll or when a
 * stream authenticates. The stream hub may be null, but the picture port has to be set before
 * download redirects are built.
 */
#include "MessagingService.h"

#include "JsonText.h"
#include "MultipartBody.h"
#include "PhoneNumbers.h"
#include "RequestCheck.h"
#include "StreamMessages.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>

namespace {

// These go into the reply itself; the HTTP status is chosen separately. STATUS_FAILED, for
// instance, goes out with 200, 400, 404 or 500 depending on the caller.
const int STATUS_OK = 1;
const int STATUS_FAILED = -1;
const int STATUS_NOT_REGISTERED = 4;
const int STATUS_INVALID_TEXT = 5;
const int STATUS_THUMBNAIL_TOO_BIG = 6;
const int STATUS_NO_ACCESS_TOKEN = -100;
const int STATUS_NO_TO_NUMBER = -104;
const int STATUS_NO_MESSAGE_TOKEN = -105;
const int STATUS_NO_POST_DATA = -200;
const int STATUS_INVALID_POST_DATA = -201;

// 4096 bytes of JPEG as hexadecimal text.
const int MAX_THUMBNAIL_CHARS = 8192;
// Compared with QString::size(), so it counts UTF-16 units: a character outside the basic plane,
// such as most emoji, counts as two.
const int MAX_TEXT_CHARS = 10000;
const char* const PUSH_MESSAGE_RECEIVED = "message_received";
// The phone is appended directly after the plus, giving for example "registered_number :
// +15550100".
const char* const PUSH_REGISTERED = "registered_number : +";
const char* const PUSH_UNREGISTERED = "unregistered_number : +";

qint64 Now()
{
    return QDateTime::currentSecsSinceEpoch();
}

// JSON numbers arrive as doubles. The int range is checked here because toInt() would quietly
// return 0 for a value that does not fit: 3.0 passes, 3.5 and 2147483648 do not.
bool IsIntegral(const QJsonValue& value)
{
    if (!value.isDouble()) {
        return false;
    }
    const double number = value.toDouble();
    return std::floor(number) == number && number >= -2147483648.0 && number <= 2147483647.0;
}

// Reads {"lat":..,"lon":..}; false when it is not such an object.
bool ReadLocation(const QJsonValue& value, double& lat, double& lon)
{
    const QJsonObject location = value.toObject();
    if (!value.isObject() || !location.value(QStringLiteral("lat")).isDouble()
        || !location.value(QStringLiteral("lon")).isDouble()) {
        return false;
    }
    lat = location.value(QStringLiteral("lat")).toDouble();
    lon = location.value(QStringLiteral("lon")).toDouble();
    return true;
}

// Digits are checked first because toLongLong alone would also take a sign or surrounding blanks.
// A number too large for 64 bits leaves ok false, so the caller sees a refusal and not a wrapped
// value.
bool ParseToken(const QString& text, qint64& token)
{
    if (!PhoneNumbers::IsDigits(text)) {
        return false;
    }
    bool ok = false;
    token = text.toLongLong(&ok);
    return ok;
}

// Upload answers are XML, with status 1 for a stored file and 0 for a refusal. The reason is
// escaped, while the object id is inserted as it stands, so callers must pass a number or nothing.
RestReply UploadReply(int status, const QString& objectId, const QString& reason, int httpStatus)
{
    RestReply reply;
    reply.httpStatus = httpStatus;
    reply.contentType = "text/xml";
    reply.body = "<?xml version=\"1.0\"?><reply><Status>" + QByteArray::number(status) + "</Status><object_id>"
                 + objectId.toUtf8() + "</object_id><Reason>" + reason.toHtmlEscaped().toUtf8()
                 + "</Reason></reply>";
    return reply;
}

// The name becomes a segment of the picture path, where two dots would mean the parent directory.
// Single dots are allowed: "a.b" passes, "a..b" does not.
bool IsBucketName(const QString& text)
{
    static const QRegularExpression NAME(QStringLiteral("^[A-Za-z0-9._-]{1,64}$"));
    return NAME.match(text).hasMatch() && !text.contains(QLatin1String(".."));
}

} // namespace

// Only references are kept, so the config, store, registration and record of unexpected requests
// must outlive this object.
MessagingService::MessagingService(const ServiceConfig& config, ServiceStore& store,
                                   RegistrationService& registration, UnexpectedRequests& unexpected)
    : m_config(config), m_store(store), m_registration(registration), m_unexpected(unexpected)
{
}

// For requests that are malformed, which are recorded as well as answered with HTTP 400. Ordinary
// refusals, such as a recipient who is not a user, do not come through here and leave no record.
RestReply MessagingService::Unexpected(const RestRequest& request, const QString& why, int status)
{
    m_unexpected.Record(RequestCheck::Describe(request) + QStringLiteral(": ") + why);
    return RestReply::Status(status, 400);
}

// On false the caller must return the refusal unchanged. A missing parameter is recorded as
// unexpected, a rejected token is not, although both are answered with STATUS_NO_ACCESS_TOKEN and
// HTTP 400.
bool MessagingService::Authorize(const RestRequest& request, DeviceRecord& device, RestReply& refusal)
{
    const QString missing = RequestCheck::MissingKey(request, {"format", "udid", "access_token"});
    if (!missing.isEmpty()) {
        refusal = Unexpected(request, QStringLiteral("no ") + missing, STATUS_NO_ACCESS_TOKEN);
        return false;
    }
    const auto auth = m_registration.Authenticate(request.query.Value(QStringLiteral("udid")),
                                                  request.query.Value(QStringLiteral("access_token")), device);
    switch (auth) {
    case RegistrationService::Auth::OK:
        return true;
    // A storage failure gets its own status, so the client does not take it for a rejected token.
    case RegistrationService::Auth::STORAGE_ERROR:
        refusal = RestReply::Status(STATUS_FAILED, 500);
        return false;
    // These share the refusal below the switch. There is no default label, which lets the compiler
    // warn when a new Auth value is not handled.
    case RegistrationService::Auth::BAD_TOKEN:
    case RegistrationService::Auth::UNKNOWN_DEVICE:
    case RegistrationService::Auth::REVOKED:
        break;
    }
    refusal = RestReply::Status(STATUS_NO_ACCESS_TOKEN, 400);
    return false;
}

// A simulated account counts without a device; a real one only while a udid is attached to it. A
// failed read also gives false, so callers cannot tell it from an unknown number.
bool MessagingService::IsUser(const QString& phone, AccountRecord& account)
{
    bool found = false;
    return m_store.GetAccount(phone, account, found) && found && (account.simulated || !account.udid.isEmpty());
}

// The push is a fallback, recorded only when no stream took the message. Nothing is reported to
// the caller: a stored message or notice is still held for a later poll or stream, whatever
// happens here.
void MessagingService::SendOrPush(const QString& phone, const QByteArray& message, const QString& pushText)
{
    if (m_hub != nullptr && m_hub->SendToPhone(phone, message)) {
        return;
    }
    AccountRecord account;
    QString pushToken;
    // The order matters: the udid is used to look up the push token only once the account is known
    // to be a real user's.
    if (!IsUser(phone, account) || account.simulated || !m_store.GetPushToken(account.udid, pushToken)
        || pushToken.isEmpty()) {
        return;
    }
    if (!m_store.AddPush(pushToken, pushText)) {
        qWarning().noquote() << "could not record a push for" << phone;
    }
}

// True means stored, not delivered. The token is drawn first because the row is stored with it,
// and the row has to exist before Route, which may acknowledge the message at once for a simulated
// recipient and so mark that row received.
bool MessagingService::Accept(StoredMessage& message)
{
    if (!m_store.NextMessageToken(message.token) || !m_store.InsertMessage(message)) {
        return false;
    }
    Route(message);
    return true;
}

void MessagingService::Route(const StoredMessage& message)
{
    AccountRecord recipient;
    // The message stays in the store when the recipient has stopped being a user in the meantime.
    if (!IsUser(message.recipient, recipient)) {
        return;
    }
    // A simulated account gets neither stream message nor push. With autoDeliver it acknowledges
    // on the spot; otherwise the message waits until Deliver is called. A failed acknowledgement
    // is only logged, since the message itself has been stored.
    if (recipient.simulated) {
        if (recipient.autoDeliver && !Acknowledge(message)) {
            qWarning().noquote() << "could not acknowledge for" << message.recipient;
        }
        return;
    }
    SendOrPush(message.recipient, StreamMessages::MessageReceived(message), QLatin1String(PUSH_MESSAGE_RECEIVED));
}

// Shared by the REST acknowledgement, Deliver and the automatic delivery of simulated accounts, so
// all three produce the same notice for the sender.
bool MessagingService::Acknowledge(const StoredMessage& message)
{
    // Makes a repeated acknowledgement succeed without a second notice. The flag is that of the
    // copy passed in, so callers should load the message just before.
    if (message.received) {
        return true;
    }
    // The notice is addressed to the sender and reuses the message's token and seq. When B
    // acknowledges message 7, which A sent with seq 3, A gets a notice with token 7 and seq 3.
    const StoredNotice notice{message.token, message.sender, message.seq, Now(), false};
    if (!m_store.MarkReceived(message.token) || !m_store.InsertNotice(notice)) {
        return false;
    }
    RouteNotice(notice);
    return true;
}

// The notice is already stored when this runs. A simulated sender is sent nothing; a real one
// without a stream gets the same push text as for a new message.
void MessagingService::RouteNotice(const StoredNotice& notice)
{
    AccountRecord sender;
    if (!IsUser(notice.recipient, sender) || sender.simulated) {
        return;
    }
    SendOrPush(notice.recipient, StreamMessages::MessageDelivered(notice), QLatin1String(PUSH_MESSAGE_RECEIVED));
}

// Needs message.hasLocation to be settled already, because a picture message without a location is
// refused. The message's picture members are filled only after all checks have passed.
bool MessagingService::ReadPicture(const RestRequest& request, const QJsonObject& body, StoredMessage& message,
                                   RestReply& refusal)
{
    // The object id is written bare; read its digits from the text, so a long id stays exact.
    static const QRegularExpression OBJECT_ID(QStringLiteral("\"object_id\"\\s*:\\s*(\\d+)"));
    // The digits must follow the colon directly or after blanks, so an id written in quotes does
    // not match. The first match in the raw body is used.
    const QRegularExpressionMatch match = OBJECT_ID.match(QString::fromUtf8(request.body));
    const QJsonValue thumbnail = body.value(QStringLiteral("thumbnail"));
    if (!match.hasMatch() || !thumbnail.isString() || !message.hasLocation
        || !IsIntegral(body.value(QStringLiteral("media_type")))) {
        refusal = Unexpected(request, QStringLiteral("picture message lacks a member"), STATUS_INVALID_POST_DATA);
        return false;
    }
    if (thumbnail.toString().size() > MAX_THUMBNAIL_CHARS) {
        refusal = RestReply::Status(STATUS_THUMBNAIL_TOO_BIG);
        return false;
    }
    QString owner;
    bool found = false;
    const bool read = m_store.PictureOwner(match.captured(1).toLongLong(), owner, found);
    if (!read || !found) {
        // Both cases carry STATUS_FAILED; the HTTP status separates a picture that does not exist
        // (200) from a store that could not be read (500).
        refusal = RestReply::Status(STATUS_FAILED, read ? 200 : 500);
        return false;
    }
    message.bucket = m_config.bucket;
    message.downloadId = match.captured(1);
    message.thumbnail = thumbnail.toString();
    message.messageType = body.value(QStringLiteral("media_type")).toInt();
    return true;
}

// Like ReadPicture, relies on the location having been read before.
bool MessagingService::ReadText(const RestRequest& request, const QJsonObject& body, StoredMessage& message,
                                RestReply& refusal)
{
    const QJsonValue text = body.value(QStringLiteral("text"));
    if (!text.isString()) {
        refusal = Unexpected(request, QStringLiteral("text is not a string"), STATUS_INVALID_POST_DATA);
        return false;
    }
    message.text = text.toString();
    // An empty text is accepted when a location comes with it, since the location is then the
    // content. A text of exactly 10000 units still passes.
    if ((message.text.isEmpty() && !message.hasLocation) || message.text.size() > MAX_TEXT_CHARS) {
        refusal = RestReply::Status(STATUS_INVALID_TEXT);
        return false;
    }
    return true;
}

// Common path of texts and pictures. Nothing is stored until every check has passed, so a refused
// request leaves no message behind. The sender is taken from the authenticated device, not from
// the body.
RestReply MessagingService::SendMessage(const RestRequest& request, bool media)
{
    DeviceRecord device;
    RestReply refusal;
    if (!Authorize(request, device, refusal)) {
        return refusal;
    }
    if (request.body.trimmed().isEmpty()) {
        return Unexpected(request, QStringLiteral("empty body"), STATUS_NO_POST_DATA);
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(request.body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return Unexpected(request, QStringLiteral("body is not a JSON object"), STATUS_INVALID_POST_DATA);
    }
    const QJsonObject body = document.object();
    StoredMessage message;
    message.sender = device.phone;
    // A to_number that is missing or not a string turns into an empty string here and is refused
    // with the badly written ones.
    message.recipient = PhoneNumbers::FromRecipient(body.value(QStringLiteral("to_number")).toString());
    if (message.recipient.isEmpty()) {
        return Unexpected(request, QStringLiteral("to_number is not + and digits"), STATUS_NO_TO_NUMBER);
    }
    if (!IsIntegral(body.value(QStringLiteral("seq")))) {
        return Unexpected(request, QStringLiteral("seq is not an integer"), STATUS_INVALID_POST_DATA);
    }
    message.seq = body.value(QStringLiteral("seq")).toInt();
    message.timeSent = Now();
    // Has to come before ReadPicture and ReadText, which both decide by hasLocation. A location
    // that is present but malformed is refused, not ignored.
    if (body.contains(QStringLiteral("location"))) {
        if (!ReadLocation(body.value(QStringLiteral("location")), message.lat, message.lon)) {
            return Unexpected(request, QStringLiteral("location is not {lat, lon}"), STATUS_INVALID_POST_DATA);
        }
        message.hasLocation = true;
    }
    RestReply refused;
    if (!(media ? ReadPicture(request, body, message, refused) : ReadText(request, body, message, refused))) {
        return refused;
    }
    // Looked up last, so a malformed message gets the status of its own mistake even when the
    // recipient is not a user.
    AccountRecord recipient;
    if (!IsUser(message.recipient, recipient)) {
        return RestReply::Status(STATUS_NOT_REGISTERED);
    }
    if (!Accept(message)) {
        return RestReply::Status(STATUS_FAILED, 500);
    }
    // The token is printed from the 64-bit integer, which keeps every digit; a double would lose
    // exactness above 9007199254740992.
    return RestReply::Json("{\"message_token\":" + QByteArray::number(message.token) + ",\"status\":1}");
}

RestReply MessagingService::SendText(const RestRequest& request)
{
    return SendMessage(request, false);
}

RestReply MessagingService::SendMedia(const RestRequest& request)
{
    return SendMessage(request, true);
}

// Passes the indication on without storing it in the database.
RestReply MessagingService::UserIsTyping(const RestRequest& request)
{
    DeviceRecord device;
    RestReply refusal;
    if (!Authorize(request, device, refusal)) {
        return refusal;
    }
    const QString missing = RequestCheck::MissingKey(request, {"to_number", "active"});
    const QString active = request.query.Value(QStringLiteral("active"));
    const QString to = PhoneNumbers::FromRecipient(request.query.Value(QStringLiteral("to_number")));
    if (!missing.isEmpty() || to.isEmpty() || (active != QLatin1String("1") && active != QLatin1String("0"))) {
        return Unexpected(request, QStringLiteral("needs to_number=+digits and active=1|0"), STATUS_NO_TO_NUMBER);
    }
    AccountRecord recipient;
    if (!IsUser(to, recipient)) {
        return RestReply::Status(STATUS_NOT_REGISTERED);
    }
    // A simulated recipient has no stream to write to, so the event is kept in memory, where
    // TypingEvents() shows it.
    if (recipient.simulated) {
        m_typing.append(TypingEvent{device.phone, to, active == QLatin1String("1"), Now()});
    } else if (m_hub != nullptr) {
        // A typing indication is worth nothing later: no push, no queue.
        (void)m_hub->SendToPhone(to, StreamMessages::UserIsTyping(active == QLatin1String("1"), device.phone));
    }
    // Also the answer when the recipient is offline and the indication was dropped.
    return RestReply::Status(STATUS_OK);
}

// On false the refusal is filled, whether the device or the token was the reason. Whether the
// token belongs to this phone is left to the callers.
bool MessagingService::AuthorizeAck(const RestRequest& request, DeviceRecord& device, qint64& token,
                                    RestReply& refusal)
{
    if (!Authorize(request, device, refusal)) {
        return false;
    }
    if (!ParseToken(request.query.Value(QStringLiteral("message_token")), token)) {
        refusal = Unexpected(request, QStringLiteral("message_token is not digits"), STATUS_NO_MESSAGE_TOKEN);
        return false;
    }
    return true;
}

RestReply MessagingService::MessageReceivedAck(const RestRequest& request)
{
    DeviceRecord device;
    qint64 token = 0;
    RestReply refusal;
    if (!AuthorizeAck(request, device, token, refusal)) {
        return refusal;
    }
    StoredMessage message;
    bool found = false;
    if (!m_store.GetMessage(token, message, found)) {
        return RestReply::Status(STATUS_FAILED, 500);
    }
    // A message addressed to another phone is answered like an unknown token, so the reply does
    // not tell the two apart.
    if (!found || message.recipient != device.phone) {
        return RestReply::Status(STATUS_NO_MESSAGE_TOKEN);
    }
    // The client may repeat its request: a message already received yields STATUS_OK again and no
    // further notice.
    if (!Acknowledge(message)) {
        return RestReply::Status(STATUS_FAILED, 500);
    }
    return RestReply::Status(STATUS_OK);
}

// Ends the chain: the original sender confirms the delivery notice, and nothing is sent in return.
// The phone goes along with the token, so the store can match the notice to its recipient.
RestReply MessagingService::MessageDeliveredAck(const RestRequest& request)
{
    DeviceRecord device;
    qint64 token = 0;
    RestReply refusal;
    if (!AuthorizeAck(request, device, token, refusal)) {
        return refusal;
    }
    bool found = false;
    if (!m_store.AckNotice(token, device.phone, found)) {
        return RestReply::Status(STATUS_FAILED, 500);
    }
    return RestReply::Status(found ? STATUS_OK : STATUS_NO_MESSAGE_TOKEN);
}

// The poll for clients without a stream. It acknowledges nothing, so the same items come back on
// the next poll until the client acknowledges each of them.
RestReply MessagingService::GetRecentMessages(const RestRequest& request)
{
    DeviceRecord device;
    RestReply refusal;
    if (!Authorize(request, device, refusal)) {
        return refusal;
    }
    QList<StoredNotice> notices;
    QList<StoredMessage> messages;
    if (!m_store.PendingNoticesTo(device.phone, notices) || !m_store.PendingMessagesTo(device.phone, messages)) {
        return RestReply::Status(STATUS_FAILED, 500);
    }
    return RestReply::Json(StreamMessages::RecentReply(notices, messages));
}

RestReply MessagingService::ShareAddressBook(const RestRequest& request)
{
    DeviceRecord device;
    RestReply refusal;
    if (!Authorize(request, device, refusal)) {
        return refusal;
    }
    const QJsonDocument document = QJsonDocument::fromJson(request.body);
    // Harmless on a body that did not parse: the document then yields an empty object and the
    // value is undefined, which the checks below refuse.
    const QJsonValue list = document.object().value(QStringLiteral("address_book_list"));
    if (request.body.trimmed().isEmpty()) {
        return Unexpected(request, QStringLiteral("empty body"), STATUS_NO_POST_DATA);
    }
    if (!document.isObject() || !list.isArray()) {
        return Unexpected(request, QStringLiteral("no address_book_list"), STATUS_INVALID_POST_DATA);
    }
    // Only the account's idd is needed, to read numbers written in local form, so the result of
    // the check does not matter.
    AccountRecord owner;
    (void)IsUser(device.phone, owner);
    QList<QPair<QString, QString>> numbers;
    QByteArray registered;
    QByteArray unregistered;
    QSet<QString> seen;
    for (const QJsonValue& entry : list.toArray()) {
        for (const QJsonValue& number : entry.toObject().value(QStringLiteral("phone_list")).toArray()) {
            const QString original = number.toString();
            const QString canonical = PhoneNumbers::FromAddressBook(original, owner.idd);
            // Duplicates are judged by the original spelling, not the canonical number. Two
            // spellings of one number are therefore both stored and answered, and the client can
            // match each to its own entry.
            if (canonical.isEmpty() || seen.contains(original)) {
                continue;
            }
            seen.insert(original);
            numbers.append({original, canonical});
            AccountRecord account;
            // Each number goes into one of two JSON arrays built side by side. The separating
            // comma is written before an item, and only when its array already has one, so neither
            // array starts or ends with a comma.
            QByteArray& target = IsUser(canonical, account) ? registered : unregistered;
            target += (target.isEmpty() ? "{" : ",{") + QByteArray("\"original_number\":") + JsonText::Quote(original)
                      + ",\"canonized_number\":" + JsonText::Quote(canonical) + "}";
        }
    }
    if (!m_store.PutAddressBook(device.phone, numbers)) {
        return RestReply::Status(STATUS_FAILED, 500);
    }
    return RestReply::Json("{\"registered_numbers\":[" + registered + "],\"not_registered_numbers\":["
                           + unregistered + "]}");
}

// Refusals are recorded here by hand instead of through Unexpected, because the uploader expects
// the XML of UploadReply.
RestReply MessagingService::FileUpload(const RestRequest& request)
{
    const QString missing =
        RequestCheck::MissingKey(request, {"offset", "udid", "checksum", "filetype", "seq", "filesize"});
    if (!missing.isEmpty()) {
        m_unexpected.Record(RequestCheck::Describe(request) + QStringLiteral(": no ") + missing);
        return UploadReply(0, QString(), QStringLiteral("missing ") + missing, 400);
    }
    DeviceRecord device;
    if (m_registration.FindDevice(request.query.Value(QStringLiteral("udid")), device)
        != RegistrationService::Auth::OK) {
        return UploadReply(0, QString(), QStringLiteral("unknown device"), 400);
    }
    QList<MultipartPart> parts;
    // The count is tested before the name, so parts[0] is read only when it exists.
    if (!MultipartBody::Parse(request.contentType, request.body, parts) || parts.size() != 1
        || parts[0].name != QLatin1String("file")) {
        m_unexpected.Record(RequestCheck::Describe(request) + QStringLiteral(": body is not one file part"));
        return UploadReply(0, QString(), QStringLiteral("bad body"), 400);
    }
    const QByteArray& data = parts[0].data;
    const QByteArray checksum = QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex();
    // Both are compared as text. toHex() writes lower-case digits, so a checksum in upper case
    // does not match, and neither does a filesize with leading zeros.
    if (checksum != request.query.Value(QStringLiteral("checksum")).toLatin1()
        || QString::number(data.size()) != request.query.Value(QStringLiteral("filesize"))) {
        m_unexpected.Record(RequestCheck::Describe(request) + QStringLiteral(": checksum or size does not match ")
                            + QString::number(data.size()) + QStringLiteral(" bytes"));
        return UploadReply(0, QString(), QStringLiteral("checksum or size mismatch"), 400);
    }
    qint64 objectId = 0;
    if (!m_store.NextObjectId(objectId) || !m_store.InsertPicture(objectId, m_config.bucket, device.udid, data)) {
        return UploadReply(0, QString(), QStringLiteral("storage failed"), 500);
    }
    // The client sends this id back as object_id in a picture message, where ReadPicture looks it
    // up.
    return UploadReply(1, QString::number(objectId), QString(), 200);
}

// Does not return the picture itself but redirects to the address that Picture serves.
RestReply MessagingService::FileDownload(const RestRequest& request)
{
    const QString missing = RequestCheck::MissingKey(request, {"bucket", "object_id", "filetype"});
    if (!missing.isEmpty()) {
        return Unexpected(request, QStringLiteral("no ") + missing, STATUS_FAILED);
    }
    const QString bucket = request.query.Value(QStringLiteral("bucket"));
    qint64 objectId = 0;
    QByteArray data;
    bool found = false;
    // The bytes are loaded only to learn whether the picture exists. Bucket and id are checked
    // first, so the store is asked only with an id that has been parsed.
    if (!IsBucketName(bucket) || !ParseToken(request.query.Value(QStringLiteral("object_id")), objectId)
        || !m_store.GetPicture(bucket, objectId, data, found) || !found) {
        return RestReply::Status(STATUS_FAILED, 404);
    }
    RestReply reply;
    reply.httpStatus = 302;
    reply.body.clear();
    // The path must keep the form that Picture matches: bucket "b" and id 12 give
    // /1/picture/b/12.jpg. The id is printed from the number, which drops leading zeros. The port
    // is 0 until SetPicturePort has been called.
    reply.location = "https://" + m_config.publicHost.toUtf8() + ":" + QByteArray::number(m_picturePort)
                     + "/1/picture/" + bucket.toUtf8() + "/" + QByteArray::number(objectId) + ".jpg";
    return reply;
}

RestReply MessagingService::Picture(const RestRequest& request)
{
    // At most 18 digits are matched, and 18 digits always fit a qint64, so the conversion below
    // needs no overflow check.
    static const QRegularExpression PATH(QStringLiteral("^/1/picture/([^/]+)/(\\d{1,18})\\.jpg$"));
    const QRegularExpressionMatch match = PATH.match(request.path);
    QByteArray data;
    bool found = false;
    if (!match.hasMatch() || !IsBucketName(match.captured(1))
        || !m_store.GetPicture(match.captured(1), match.captured(2).toLongLong(), data, found) || !found) {
        return RestReply::Status(STATUS_FAILED, 404);
    }
    RestReply reply;
    reply.contentType = "image/jpeg";
    reply.body = data;
    return reply;
}

// The hub must already count the new stream as authenticated, or the messages would not reach it.
// Sending does not acknowledge, so whatever the client leaves unacknowledged goes out again at its
// next connection. The hub writes to every stream of the phone, so one that was already open sees
// the repeats too.
void MessagingService::OnStreamAuthenticated(const QString& phone)
{
    QList<StoredMessage> messages;
    QList<StoredNotice> notices;
    // Both lists are read before anything is sent; if either read fails, nothing goes out and the
    // items remain held.
    if (m_hub == nullptr || !m_store.PendingMessagesTo(phone, messages) || !m_store.PendingNoticesTo(phone, notices)) {
        return;
    }
    for (const StoredMessage& message : messages) {
        (void)m_hub->SendToPhone(phone, StreamMessages::MessageReceived(message));
    }
    for (const StoredNotice& notice : notices) {
        (void)m_hub->SendToPhone(phone, StreamMessages::MessageDelivered(notice));
    }
}

// When the store cannot be read the answer is false, so the client is not asked for its book.
bool MessagingService::WantsAddressBook(const QString& phone)
{
    bool has = false;
    return m_store.HasAddressBook(phone, has) && !has;
}

// Skips the REST checks: only the recipient is verified, and sender, seq, text and location are
// used as the caller filled them. The time is set here, the token by Accept.
bool MessagingService::SendAs(StoredMessage& message, const QByteArray& picture, QString& error)
{
    AccountRecord recipient;
    if (!IsUser(message.recipient, recipient)) {
        error = QStringLiteral("the recipient is not a user");
        return false;
    }
    message.timeSent = Now();
    if (!picture.isEmpty()) {
        qint64 objectId = 0;
        // The picture did not come from a device, so no udid is recorded as its owner.
        if (!m_store.NextObjectId(objectId) || !m_store.InsertPicture(objectId, m_config.bucket, QString(), picture)) {
            error = QStringLiteral("storage failed");
            return false;
        }
        message.bucket = m_config.bucket;
        message.downloadId = QString::number(objectId);
        // A picture needs a nonzero type; one the caller has already set is kept.
        if (message.messageType == 0) {
            message.messageType = 1;
        }
    }
    if (!Accept(message)) {
        error = QStringLiteral("storage failed");
        return false;
    }
    return true;
}

// Goes through Acknowledge, so a message that was already received reports success and its sender
// is not told twice. A failed read gives the same error as an unknown token.
bool MessagingService::Deliver(qint64 token, QString& error)
{
    StoredMessage message;
    bool found = false;
    if (!m_store.GetMessage(token, message, found) || !found) {
        error = QStringLiteral("no such message");
        return false;
    }
    if (!Acknowledge(message)) {
        error = QStringLiteral("storage failed");
        return false;
    }
    return true;
}

void MessagingService::OnJoined(const QString& phone)
{
    QList<QPair<QString, QString>> entries;
    if (!m_store.BookEntriesFor(phone, entries)) {
        return;
    }
    // Grouped by owner, so someone who holds the number in several spellings gets one stream
    // message, or one push, listing them all.
    QHash<QString, QList<QPair<QString, QString>>> byOwner;
    for (const auto& [owner, original] : entries) {
        // The phone may stand in its own address book; it needs no news about itself.
        if (owner != phone) {
            byOwner[owner].append({original, phone});
        }
    }
    for (auto it = byOwner.begin(); it != byOwner.end(); ++it) {
        // An owner without a stream gets only the push text, as this news is not stored for a
        // later poll.
        SendOrPush(it.key(), StreamMessages::RegisteredNumbers(it.value()), QLatin1String(PUSH_REGISTERED) + phone);
    }
}

void MessagingService::OnLeft(const QString& phone)
{
    QList<QPair<QString, QString>> entries;
    if (!m_store.BookEntriesFor(phone, entries)) {
        return;
    }
    // Unlike OnJoined, the message names only the canonical number and not the owner's spellings,
    // so a set of owners is enough and each is told once.
    QSet<QString> owners;
    for (const auto& entry : entries) {
        if (entry.first != phone) {
            owners.insert(entry.first);
        }
    }
    for (const QString& owner : owners) {
        SendOrPush(owner, StreamMessages::UnregisteredNumbers({phone}), QLatin1String(PUSH_UNREGISTERED) + phone);
    }
}
