/*
 * Serves the REST interface over TLS on the local host and passes each request to the registration
 * or messaging service. Handle turns the Qt request into a RestRequest, applies the fault settings
 * (stall, forced failure, delay) and otherwise lets Dispatch find the handler by name in the route
 * table. Stalled requests are kept unanswered until ReleaseStalled drops their connections. Listen
 * has to succeed before requests can arrive.
 */
#include "RestApi.h"

#include "CertificateAuthority.h"
#include "RequestCheck.h"

#include <QDebug>
#include <QPointer>
#include <QSslConfiguration>
#include <QTcpSocket>
#include <QTimer>

namespace {

using Handler = RestReply (*)(RegistrationService&, MessagingService&, const RestRequest&);

// One entry of the table that Dispatch searches. The name is compared with the request's short
// name, not with its path. The handlers capture nothing, which is what lets a lambda be stored as
// a plain function pointer.
struct Route
{
    const char* name;
    const char* method;
    Handler handler;
};

// Names must be unique: Dispatch stops at the first match, so a second entry with the same name
// and another method would never be reached.
const Route ROUTES[] = {
    {"register", "GET", [](RegistrationService& r, MessagingService&, const RestRequest& q) { return r.Register(q); }},
    {"activate", "GET", [](RegistrationService& r, MessagingService&, const RestRequest& q) { return r.Activate(q); }},
    {"deactivate", "GET",
     [](RegistrationService& r, MessagingService&, const RestRequest& q) { return r.Deactivate(q); }},
    {"get_default_country", "GET",
     [](RegistrationService& r, MessagingService&, const RestRequest& q) { return r.GetDefaultCountry(q); }},
    {"update_phone", "GET",
     [](RegistrationService& r, MessagingService&, const RestRequest& q) { return r.UpdatePhone(q); }},
    {"share_address_book", "POST",
     [](RegistrationService&, MessagingService& m, const RestRequest& q) { return m.ShareAddressBook(q); }},
    {"send_text", "POST", [](RegistrationService&, MessagingService& m, const RestRequest& q) { return m.SendText(q); }},
    {"send_media", "POST",
     [](RegistrationService&, MessagingService& m, const RestRequest& q) { return m.SendMedia(q); }},
    {"user_is_typing", "GET",
     [](RegistrationService&, MessagingService& m, const RestRequest& q) { return m.UserIsTyping(q); }},
    {"message_received_ack", "GET",
     [](RegistrationService&, MessagingService& m, const RestRequest& q) { return m.MessageReceivedAck(q); }},
    {"message_delivered_ack", "GET",
     [](RegistrationService&, MessagingService& m, const RestRequest& q) { return m.MessageDeliveredAck(q); }},
    {"get_recent_messages", "GET",
     [](RegistrationService&, MessagingService& m, const RestRequest& q) { return m.GetRecentMessages(q); }},
    {"file_upload", "POST",
     [](RegistrationService&, MessagingService& m, const RestRequest& q) { return m.FileUpload(q); }},
    {"file_download", "GET",
     [](RegistrationService&, MessagingService& m, const RestRequest& q) { return m.FileDownload(q); }},
    {"picture", "GET", [](RegistrationService&, MessagingService& m, const RestRequest& q) { return m.Picture(q); }},
    {"activate.php", "GET",
     [](RegistrationService& r, MessagingService&, const RestRequest& q) { return r.ActivationPage(q); }},
};

// The activation web page lives outside the API's "/1/".
const char* const ACTIVATION_PAGE_PATH = "/tolvo/activate.php";

// Methods not listed become "OTHER", which no route uses, so a known name is then answered with
// 405.
QString MethodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return QStringLiteral("GET");
    case QHttpServerRequest::Method::Post: return QStringLiteral("POST");
    case QHttpServerRequest::Method::Put: return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Delete: return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Head: return QStringLiteral("HEAD");
    default: return QStringLiteral("OTHER");
    }
}

// A path that fits neither form leaves the name empty, and Dispatch answers it with 404.
RestRequest ToRestRequest(const QHttpServerRequest& request)
{
    RestRequest rest;
    rest.method = MethodName(request.method());
    rest.path = request.url().path();
    // The raw query: the service does its own decoding, which keeps a "+" a plus sign.
    rest.query = QueryString::Parse(request.url().query(QUrl::FullyEncoded).toLatin1());
    rest.body = request.body();
    rest.contentType = request.value("Content-Type");
    if (rest.path.startsWith(QLatin1String("/1/"))) {
        // Takes the first path segment after the prefix: "/1/picture/abc" gives "picture".
        // Anything behind it stays available in the path.
        rest.name = rest.path.mid(3).section(QLatin1Char('/'), 0, 0);
        // The page shares the route table with the API but must not answer under "/1/", so that
        // spelling is treated as unknown.
        if (rest.name == QLatin1String("activate.php")) {
            rest.name.clear();
        }
    } else if (rest.path == QLatin1String(ACTIVATION_PAGE_PATH)) {
        rest.name = QStringLiteral("activate.php");
    }
    return rest;
}

void WriteReply(QHttpServerResponder& responder, const RestReply& reply)
{
    const auto status = static_cast<QHttpServerResponder::StatusCode>(reply.httpStatus);
    // A reply with a location needs the header-list form of write, where the content type has to
    // be given as a header too.
    if (!reply.location.isEmpty()) {
        responder.write(reply.body, {{"Location", reply.location}, {"Content-Type", reply.contentType}}, status);
    } else {
        responder.write(reply.body, reply.contentType, status);
    }
}

} // namespace

RestApi::RestApi(RegistrationService& registration, MessagingService& messaging, const FaultSettings& faults,
                 UnexpectedRequests& unexpected)
    : m_registration(registration), m_messaging(messaging), m_faults(faults), m_unexpected(unexpected)
{
    // No routes are registered with the Qt server here, so requests arrive through its missing
    // handler and the table above does the routing.
    m_server.setMissingHandler([this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        Handle(request, std::move(responder));
    });
}

RestApi::~RestApi()
{
    ReleaseStalled();
}

// False, with the error text set, when the IPv4 address cannot be bound; failure of the IPv6 one
// is ignored.
bool RestApi::Listen(const CertificateAuthority& authority, int port, QString& error)
{
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setLocalCertificate(authority.ServerCertificate());
    ssl.setPrivateKey(authority.ServerKey());
    ssl.setPeerVerifyMode(QSslSocket::VerifyNone);
    // TLS has to be set up before the first listen call.
    m_server.sslSetup(ssl);
    // The result is the port really bound, which matters when the caller passes 0 and the system
    // picks one; the IPv6 listener then uses the same number.
    m_port = m_server.listen(QHostAddress::LocalHost, static_cast<quint16>(port));
    if (m_port == 0) {
        error = QStringLiteral("cannot listen on REST port %1").arg(port);
        return false;
    }
    // "localhost" may resolve to ::1 first; serve it on the same port where the system has IPv6.
    (void)m_server.listen(QHostAddress::LocalHostIPv6, static_cast<quint16>(m_port));
    return true;
}

// Closes the held connections at once, without a reply. The socket pointer turns null when the
// client has already gone, so such entries are just dropped. Also run on destruction.
void RestApi::ReleaseStalled()
{
    for (const Held& held : m_stalled) {
        if (held.socket != nullptr) {
            held.socket->abort();
        }
    }
    m_stalled.clear();
}

RestReply RestApi::Dispatch(const RestRequest& request)
{
    for (const Route& route : ROUTES) {
        if (request.name == QLatin1String(route.name)) {
            // The name is matched before the method, so a wrong method on a known name gives 405
            // and not 404.
            if (request.method != QLatin1String(route.method)) {
                m_unexpected.Record(RequestCheck::Describe(request) + QStringLiteral(": wrong method"));
                return RestReply::Status(-1, 405);
            }
            return route.handler(m_registration, m_messaging, request);
        }
    }
    m_unexpected.Record(RequestCheck::Describe(request) + QStringLiteral(": unknown request"));
    return RestReply::Status(-1, 404);
}

void RestApi::Handle(const QHttpServerRequest& request, QHttpServerResponder&& responder)
{
    const RestRequest rest = ToRestRequest(request);
    const QString described = RequestCheck::Describe(rest);
    // Faults are looked up by short name. A stall comes first and wins over a forced failure or a
    // delay.
    if (m_faults.Stalls(rest.name)) {
        qInfo().noquote() << "REST" << described << "-> stalled";
        // The socket must be fetched before the responder is moved into the held entry on the next
        // line.
        QPointer<QTcpSocket> socket(responder.socket());
        m_stalled.push_back(Held{std::make_shared<QHttpServerResponder>(std::move(responder)), socket});
        return;
    }
    const int failStatus = m_faults.FailStatus(rest.name);
    // A forced failure skips Dispatch, so no handler runs and its effects in the services do not
    // happen.
    const RestReply reply = failStatus != 0 ? RestReply::Json("{}", failStatus) : Dispatch(rest);
    qInfo().noquote() << "REST" << described << "->" << reply.httpStatus;
    // The request has already been carried out by now; only the answer waits, so a client that
    // gives up early may still have changed something.
    if (m_faults.restDelayMs <= 0) {
        WriteReply(responder, reply);
        return;
    }
    // Answer later; the socket may be gone by then.
    auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
    // The responder cannot be copied, hence the shared pointer the timer's lambda keeps. The
    // guarded socket pointer shows later whether the connection still exists.
    QPointer<QTcpSocket> socket(held->socket());
    ++m_delayed;
    // m_context ties the timer to its lifetime: once it is destroyed, the lambda no longer runs
    // and cannot touch a dead object. The counter goes down even when the client has left and
    // nothing is written.
    QTimer::singleShot(m_faults.restDelayMs, &m_context, [this, held, socket, reply]() {
        --m_delayed;
        if (socket != nullptr && socket->state() == QAbstractSocket::ConnectedState) {
            WriteReply(*held, reply);
        }
    });
}
