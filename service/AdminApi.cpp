/*
 * Serves the HTTP interface through which tests inspect and steer the service. Each request passes
 * one handler that reads the method, query and JSON body and hands them to Dispatch, which selects
 * a method by exact method and path. Those methods check the input, call the store, the
 * registration, messaging or stream service, and return an Answer of status and JSON that the
 * handler writes out. Error builds the refusals and logs them.
 */
#include "AdminApi.h"

#include "PhoneNumbers.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

namespace {

// Gives each refusal the same shape, an object with an error text, and puts the same text in the
// log.
AdminApi::Answer Error(int status, const QString& text)
{
    qWarning().noquote() << "admin:" << text;
    return {status, QJsonObject{{QStringLiteral("error"), text}}};
}

QJsonObject MessageJson(const StoredMessage& message)
{
    // Tokens are written as strings because JSON numbers are commonly read as doubles, which lose
    // exactness above 2^53. Deliver expects them back in the same form.
    QJsonObject json{
        {QStringLiteral("message_token"), QString::number(message.token)},
        {QStringLiteral("from"), message.sender},
        {QStringLiteral("to"), message.recipient},
        {QStringLiteral("seq"), message.seq},
        {QStringLiteral("text"), message.text},
        {QStringLiteral("bucket_name"), message.bucket},
        {QStringLiteral("download_id"), message.downloadId},
        {QStringLiteral("thumbnail"), message.thumbnail},
        {QStringLiteral("message_type"), message.messageType},
        {QStringLiteral("time_sent"), message.timeSent},
        {QStringLiteral("received"), message.received},
    };
    // The key is left out without a location, so a reader can tell that from a real position at 0,
    // 0.
    if (message.hasLocation) {
        json.insert(QStringLiteral("location"),
                    QJsonObject{{QStringLiteral("lat"), message.lat}, {QStringLiteral("lon"), message.lon}});
    }
    return json;
}

// Shared by Sms and Pushes: the address is a phone number for the one and a push token for the
// other.
QJsonArray TextsJson(const QList<SentText>& texts)
{
    QJsonArray array;
    for (const SentText& text : texts) {
        array.append(QJsonObject{{QStringLiteral("to"), text.address},
                                 {QStringLiteral("text"), text.text},
                                 {QStringLiteral("time"), text.time}});
    }
    return array;
}

// toString gives an empty text for a missing key or a value that is not a string, so a number sent
// without quotes counts as not given. Callers treat an empty result as invalid.
QString Phone(const QJsonObject& body, const char* key)
{
    return PhoneNumbers::FromAdmin(body.value(QLatin1String(key)).toString());
}

} // namespace

AdminApi::AdminApi(ServiceStore& store, RegistrationService& registration, MessagingService& messaging,
                   StreamServer& stream, RestApi& rest, FaultSettings& faults, UnexpectedRequests& unexpected)
    : m_store(store), m_registration(registration), m_messaging(messaging), m_stream(stream), m_rest(rest),
      m_faults(faults), m_unexpected(unexpected)
{
    // Dispatch does the routing, so the handler for unmatched requests is used as the single
    // entry. It captures this, so the object must stay at its address while the server can call
    // it.
    m_server.setMissingHandler([this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        // Methods other than GET and POST get a name that Dispatch matches nowhere, so they end in
        // its 404.
        const QString method = request.method() == QHttpServerRequest::Method::Post ? QStringLiteral("POST")
                               : request.method() == QHttpServerRequest::Method::Get ? QStringLiteral("GET")
                                                                                      : QStringLiteral("OTHER");
        QJsonObject body;
        // An empty or blank body is allowed and becomes an empty object, which suits GET requests
        // and commands without arguments. Anything else must be a JSON object; an array such as
        // [1] is refused before Dispatch runs.
        if (!request.body().trimmed().isEmpty()) {
            const QJsonDocument document = QJsonDocument::fromJson(request.body());
            if (!document.isObject()) {
                const Answer bad = Error(400, QStringLiteral("the body is not a JSON object"));
                responder.write(QJsonDocument(bad.body).toJson(QJsonDocument::Compact), "application/json",
                                static_cast<QHttpServerResponder::StatusCode>(bad.status));
                return;
            }
            body = document.object();
        }
        // The query is handed over still percent-encoded, since an encoded ampersand decoded
        // before splitting would look like a separator. In that form it is plain ASCII, so
        // toLatin1 loses nothing.
        const Answer answer =
            Dispatch(method, request.url().path(),
                     QueryString::Parse(request.url().query(QUrl::FullyEncoded).toLatin1()), body);
        responder.write(QJsonDocument(answer.body).toJson(QJsonDocument::Compact), "application/json",
                        static_cast<QHttpServerResponder::StatusCode>(answer.status));
    });
}

bool AdminApi::Listen(int port, QString& error)
{
    // Binds to the loopback address, so only this machine can reach the interface. listen returns
    // the bound port or 0 on failure; with port 0 the system picks a free one, which is why the
    // result is kept for Status.
    m_port = m_server.listen(QHostAddress::LocalHost, static_cast<quint16>(port));
    if (m_port == 0) {
        error = QStringLiteral("cannot listen on admin port %1").arg(port);
        return false;
    }
    return true;
}

// Paths are compared whole, so a trailing slash does not match. The same path may do different
// things by method, as /admin/accounts does: POST creates, GET lists.
AdminApi::Answer AdminApi::Dispatch(const QString& method, const QString& path, const QueryString& query,
                                    const QJsonObject& body)
{
    const bool get = method == QLatin1String("GET");
    const bool post = method == QLatin1String("POST");
    if (get && path == QLatin1String("/admin/status")) return Status();
    if (get && path == QLatin1String("/admin/unexpected")) return Unexpected();
    if (post && path == QLatin1String("/admin/unexpected/clear")) {
        m_unexpected.Clear();
        // Answers with the state after clearing, in the same form as the GET request.
        return Unexpected();
    }
    if (post && path == QLatin1String("/admin/accounts")) return CreateAccount(body);
    if (get && path == QLatin1String("/admin/accounts")) return GetAccounts(query);
    if (post && path == QLatin1String("/admin/accounts/auto_deliver")) return SetAutoDeliver(body);
    if (post && path == QLatin1String("/admin/accounts/revoke")) return Revoke(body);
    // Text and media share one method; the flag decides whether a picture is required.
    if (post && path == QLatin1String("/admin/send_text")) return SendAs(body, false);
    if (post && path == QLatin1String("/admin/send_media")) return SendAs(body, true);
    if (get && path == QLatin1String("/admin/messages")) return Messages(query);
    if (get && path == QLatin1String("/admin/notices")) return Notices(query);
    if (post && path == QLatin1String("/admin/deliver")) return Deliver(body);
    if (get && path == QLatin1String("/admin/typing")) return Typing(query);
    if (post && path == QLatin1String("/admin/stream/inject")) return Inject(body);
    if (post && path == QLatin1String("/admin/stream/drop")) return Drop(body);
    if (get && path == QLatin1String("/admin/sms")) return Sms(query);
    if (get && path == QLatin1String("/admin/push")) return Pushes(query);
    if (get && path == QLatin1String("/admin/faults")) return {200, m_faults.ToJson()};
    if (post && path == QLatin1String("/admin/faults")) return SetFaults(body);
    if (post && path == QLatin1String("/admin/faults/clear")) return ClearFaults();
    // A known path with the wrong method ends here too, so the text names both.
    return Error(404, QStringLiteral("no admin request ") + method + QLatin1Char(' ') + path);
}

// The ports come from the running servers, so a test that let the system choose them can learn
// them here. The counters are read at the moment of the call.
AdminApi::Answer AdminApi::Status() const
{
    return {200, QJsonObject{{QStringLiteral("rest_port"), m_rest.Port()},
                             {QStringLiteral("stream_port"), m_stream.Port()},
                             {QStringLiteral("admin_port"), m_port},
                             {QStringLiteral("stream_sessions"), m_stream.SessionCount()},
                             {QStringLiteral("stalled_requests"), m_rest.StalledCount()},
                             {QStringLiteral("delayed_requests"), m_rest.DelayedCount()},
                             {QStringLiteral("unexpected"), m_unexpected.Count()}}};
}

AdminApi::Answer AdminApi::Unexpected() const
{
    return {200, QJsonObject{{QStringLiteral("count"), m_unexpected.Count()},
                             {QStringLiteral("requests"), QJsonArray::fromStringList(m_unexpected.Descriptions())}}};
}

AdminApi::Answer AdminApi::CreateAccount(const QJsonObject& body)
{
    const QString phone = Phone(body, "phone");
    if (phone.isEmpty()) {
        return Error(400, QStringLiteral("phone must be digits"));
    }
    QString error;
    // A missing or non-boolean auto_deliver counts as true. A refusal by the registration service
    // is answered with 409 and its own text.
    if (!m_registration.CreateSimulatedAccount(phone, body.value(QStringLiteral("auto_deliver")).toBool(true),
                                               error)) {
        return Error(409, error);
    }
    return {200, QJsonObject{{QStringLiteral("phone"), phone}}};
}

// Lists the accounts, or only the one whose number is given. It reads all records and filters
// here, adding to each what the stream server and the push token store know.
AdminApi::Answer AdminApi::GetAccounts(const QueryString& query)
{
    QList<AccountRecord> accounts;
    if (!m_store.ListAccounts(accounts)) {
        return Error(500, QStringLiteral("storage failed"));
    }
    const QString phone = PhoneNumbers::FromAdmin(query.Value(QStringLiteral("phone")));
    QJsonArray list;
    for (const AccountRecord& account : accounts) {
        // An empty phone means no filter.
        if (!phone.isEmpty() && account.phone != phone) {
            continue;
        }
        // Declared inside the loop so that an account without a token cannot show the previous
        // one's. The lookup's result is ignored, because a missing token is normal and shows as an
        // empty text.
        QString pushToken;
        (void)m_store.GetPushToken(account.udid, pushToken);
        // A simulated account has no device and still counts as active; a real one is active only
        // with a udid. Without a udid there is no device for a push token to belong to, so that
        // field is blanked.
        list.append(QJsonObject{{QStringLiteral("phone"), account.phone},
                                {QStringLiteral("udid"), account.udid},
                                {QStringLiteral("simulated"), account.simulated},
                                {QStringLiteral("active"), account.simulated || !account.udid.isEmpty()},
                                {QStringLiteral("auto_deliver"), account.autoDeliver},
                                {QStringLiteral("online"), m_stream.IsOnline(account.phone)},
                                {QStringLiteral("push_token"), account.udid.isEmpty() ? QString() : pushToken}});
    }
    // An empty list is a valid answer when all accounts were asked for, but a named number that
    // matches none is a 404.
    if (!phone.isEmpty() && list.isEmpty()) {
        return Error(404, QStringLiteral("no such account"));
    }
    return {200, QJsonObject{{QStringLiteral("accounts"), list}}};
}

AdminApi::Answer AdminApi::SetAutoDeliver(const QJsonObject& body)
{
    AccountRecord account;
    bool found = false;
    // The order matters: found and account hold an answer only after the lookup succeeded. Real
    // accounts are refused like unknown ones, as the setting applies to simulated ones only.
    if (!m_store.GetAccount(Phone(body, "phone"), account, found) || !found || !account.simulated) {
        return Error(404, QStringLiteral("no such simulated account"));
    }
    // Only this field changes; the record is written back whole, so the others must come from the
    // lookup above.
    account.autoDeliver = body.value(QStringLiteral("auto_deliver")).toBool(true);
    if (!m_store.PutAccount(account)) {
        return Error(500, QStringLiteral("storage failed"));
    }
    return {200, QJsonObject{{QStringLiteral("auto_deliver"), account.autoDeliver}}};
}

// The registration service decides whether the account can be revoked; each refusal is passed on
// as a 404 with its text.
AdminApi::Answer AdminApi::Revoke(const QJsonObject& body)
{
    QString error;
    if (!m_registration.RevokeAccount(Phone(body, "phone"), error)) {
        return Error(404, error);
    }
    return {200, QJsonObject{{QStringLiteral("revoked"), true}}};
}

// Sends a message in the name of the from number. The fields are gathered into a StoredMessage,
// the picture bytes travel beside it, and the messaging service does the sending.
AdminApi::Answer AdminApi::SendAs(const QJsonObject& body, bool picture)
{
    StoredMessage message;
    message.sender = Phone(body, "from");
    message.recipient = Phone(body, "to");
    if (message.sender.isEmpty() || message.recipient.isEmpty()) {
        return Error(400, QStringLiteral("from and to must be digits"));
    }
    message.text = body.value(QStringLiteral("text")).toString();
    if (body.contains(QStringLiteral("seq"))) {
        // A given number is used as it is and leaves the sender's counter alone. A value that is
        // not a whole number becomes 1.
        message.seq = body.value(QStringLiteral("seq")).toInt(1);
    } else {
        // Receivers drop a second message of one sender with the same sequence number as a duplicate,
        // so a sender that gives none counts on from a random start, as a phone does.
        auto next = m_nextSeq.find(message.sender);
        if (next == m_nextSeq.end()) {
            // The upper bound is exclusive, so the start lies between 1 and 999999.
            next = m_nextSeq.insert(message.sender, QRandomGenerator::global()->bounded(1, 1000000));
        }
        // Uses the stored number and stores the next: a start of 500 gives 500, then 501. The
        // counter has moved on even if the message is refused further down.
        message.seq = next.value()++;
    }
    message.thumbnail = body.value(QStringLiteral("thumbnail")).toString();
    if (body.contains(QStringLiteral("location"))) {
        const QJsonObject location = body.value(QStringLiteral("location")).toObject();
        // Set as soon as the key is present; a missing or non-numeric lat or lon then counts as 0.
        message.hasLocation = true;
        message.lat = location.value(QStringLiteral("lat")).toDouble();
        message.lon = location.value(QStringLiteral("lon")).toDouble();
    }
    QByteArray bytes;
    if (picture) {
        // The decoder skips characters outside the base64 alphabet instead of failing, so an empty
        // result is the sign of unusable input. A text of nothing but such characters is refused
        // here.
        bytes = QByteArray::fromBase64(body.value(QStringLiteral("picture_base64")).toString().toLatin1());
        if (bytes.isEmpty()) {
            return Error(400, QStringLiteral("picture_base64 holds no bytes"));
        }
        // Read only for media; a text message keeps the type it was constructed with.
        message.messageType = body.value(QStringLiteral("media_type")).toInt(1);
    }
    QString error;
    // The answer takes the token and download id from message after this call, as nothing before
    // it sets them.
    if (!m_messaging.SendAs(message, bytes, error)) {
        return Error(409, error);
    }
    return {200, QJsonObject{{QStringLiteral("message_token"), QString::number(message.token)},
                             {QStringLiteral("download_id"), message.downloadId}}};
}

AdminApi::Answer AdminApi::Messages(const QueryString& query)
{
    QList<StoredMessage> messages;
    // With both parameters given, to wins and from is ignored.
    const bool to = query.Has(QStringLiteral("to"));
    const QString phone = PhoneNumbers::FromAdmin(query.Value(to ? QStringLiteral("to") : QStringLiteral("from")));
    // One number is required, so the whole message store cannot be listed in one request.
    if (phone.isEmpty()) {
        return Error(400, QStringLiteral("give to= or from= with a number"));
    }
    if (!(to ? m_store.MessagesTo(phone, messages) : m_store.MessagesFrom(phone, messages))) {
        return Error(500, QStringLiteral("storage failed"));
    }
    QJsonArray list;
    for (const StoredMessage& message : messages) {
        list.append(MessageJson(message));
    }
    return {200, QJsonObject{{QStringLiteral("messages"), list}}};
}

// Lists the delivery notices addressed to one number. Their tokens are strings in the same form as
// in Messages, so the two lists can be matched by message_token.
AdminApi::Answer AdminApi::Notices(const QueryString& query)
{
    QList<StoredNotice> notices;
    const QString phone = PhoneNumbers::FromAdmin(query.Value(QStringLiteral("to")));
    if (phone.isEmpty() || !m_store.NoticesTo(phone, notices)) {
        return Error(400, QStringLiteral("give to= with a number"));
    }
    QJsonArray list;
    for (const StoredNotice& notice : notices) {
        list.append(QJsonObject{{QStringLiteral("message_token"), QString::number(notice.token)},
                                {QStringLiteral("to"), notice.recipient},
                                {QStringLiteral("seq"), notice.seq},
                                {QStringLiteral("time_delivered"), notice.timeDelivered},
                                {QStringLiteral("acked"), notice.acked}});
    }
    return {200, QJsonObject{{QStringLiteral("notices"), list}}};
}

AdminApi::Answer AdminApi::Deliver(const QJsonObject& body)
{
    bool ok = false;
    // The token must be a JSON string: a bare number reads as an empty text and fails to convert,
    // and so does "12x".
    const qint64 token = body.value(QStringLiteral("message_token")).toString().toLongLong(&ok);
    QString error;
    // Deliver runs only with a converted token. Afterwards ok still tells the two failures apart,
    // so the answer blames either the format or the message.
    if (!ok || !m_messaging.Deliver(token, error)) {
        return Error(404, ok ? error : QStringLiteral("message_token must be a decimal string"));
    }
    return {200, QJsonObject{{QStringLiteral("delivered"), true}}};
}

// Filters the recorded events by recipient and keeps their order. No match gives an empty list
// with status 200, not an error.
AdminApi::Answer AdminApi::Typing(const QueryString& query) const
{
    const QString phone = PhoneNumbers::FromAdmin(query.Value(QStringLiteral("to")));
    QJsonArray list;
    for (const TypingEvent& event : m_messaging.TypingEvents()) {
        if (event.to == phone) {
            list.append(QJsonObject{{QStringLiteral("from"), event.from},
                                    {QStringLiteral("active"), event.active},
                                    {QStringLiteral("time"), event.time}});
        }
    }
    return {200, QJsonObject{{QStringLiteral("typing"), list}}};
}

// Writes test data to open streams in one of two ways: raw sends the given text as bytes, message
// sends one stream message to a phone. The phone is optional for raw only.
AdminApi::Answer AdminApi::Inject(const QJsonObject& body)
{
    const QString phone = body.contains(QStringLiteral("phone")) ? Phone(body, "phone") : QString();
    // A phone that is present but unreadable is refused, since it would otherwise be taken for one
    // left out.
    if (body.contains(QStringLiteral("phone")) && phone.isEmpty()) {
        return Error(400, QStringLiteral("phone must be digits"));
    }
    // raw takes precedence when both keys are present. Its text is not checked, so a test can send
    // broken or partial data.
    if (body.contains(QStringLiteral("raw"))) {
        const int written = m_stream.SendRawToPhone(phone, body.value(QStringLiteral("raw")).toString().toUtf8());
        return {200, QJsonObject{{QStringLiteral("written"), written}}};
    }
    QByteArray message;
    const QJsonValue value = body.value(QStringLiteral("message"));
    // An object is serialised to compact JSON, while a string is passed on as it stands and may
    // hold something that is not JSON.
    if (value.isObject()) {
        message = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    } else if (value.isString()) {
        message = value.toString().toUtf8();
    } else {
        return Error(400, QStringLiteral("give message (object or text) or raw"));
    }
    if (phone.isEmpty()) {
        return Error(400, QStringLiteral("a stream message needs the phone it goes to"));
    }
    // The yes or no becomes 1 or 0, so written is a number here as it is for raw.
    return {200, QJsonObject{{QStringLiteral("written"), m_stream.SendToPhone(phone, message) ? 1 : 0}}};
}

// Without a phone in the body, Drop is called with an empty one. What it returns is reported as
// dropped.
AdminApi::Answer AdminApi::Drop(const QJsonObject& body)
{
    const QString phone = body.contains(QStringLiteral("phone")) ? Phone(body, "phone") : QString();
    return {200, QJsonObject{{QStringLiteral("dropped"), m_stream.Drop(phone)}}};
}

AdminApi::Answer AdminApi::Sms(const QueryString& query)
{
    QList<SentText> texts;
    const QString phone = PhoneNumbers::FromAdmin(query.Value(QStringLiteral("phone")));
    if (phone.isEmpty() || !m_store.SmsTo(phone, texts)) {
        return Error(400, QStringLiteral("give phone= with the number in international digits"));
    }
    return {200, QJsonObject{{QStringLiteral("sms"), TextsJson(texts)}}};
}

AdminApi::Answer AdminApi::Pushes(const QueryString& query)
{
    QList<SentText> texts;
    // Unlike phone numbers, a push token is compared as given and does not pass through FromAdmin.
    const QString token = query.Value(QStringLiteral("token"));
    if (token.isEmpty() || !m_store.PushesTo(token, texts)) {
        return Error(400, QStringLiteral("give token= with a push id"));
    }
    return {200, QJsonObject{{QStringLiteral("push"), TextsJson(texts)}}};
}

AdminApi::Answer AdminApi::SetFaults(const QJsonObject& body)
{
    QString error;
    if (!m_faults.ApplyJson(body, error)) {
        return Error(400, error);
    }
    // Requests held back by a stall are let go once no stall setting remains. While one is left,
    // all of them stay held.
    if (m_faults.stalled.isEmpty()) {
        m_rest.ReleaseStalled();
    }
    qInfo().noquote() << "faults now" << QJsonDocument(m_faults.ToJson()).toJson(QJsonDocument::Compact);
    // Answers with the full settings in force, not just the ones sent, so a test can see what the
    // change led to.
    return {200, m_faults.ToJson()};
}

AdminApi::Answer AdminApi::ClearFaults()
{
    // The reset to defaults comes before the release, so the stall setting is gone by the time the
    // held requests move on.
    m_faults = FaultSettings();
    m_rest.ReleaseStalled();
    return {200, m_faults.ToJson()};
}
