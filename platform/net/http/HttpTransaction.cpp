/*
 * Sends one HTTP request through Qt and tells a listener the outcome from event loop callbacks.
 * Submit calls Start, which builds and sends the request and turns the reply's signals into posted
 * work; the state goes from Open to InFlight, Delivering and Done. OnFinished and OnTimeout
 * release the reply, then call DeliverResponse or DeliverAbort. A listener may delete the
 * transaction or its session inside a callback, so the state lives in a shared object that queued
 * work holds weakly. Cancel ends everything without a callback.
 */
#include "pal/net/http/HttpTransaction.h"

#include <QIODevice>
#include <QNetworkRequest>
#include <QSslError>

#include "../NetFaults_p.h"
#include "../TlsTrust_p.h"
#include "HttpImpl_p.h"
#include "pal/net/http/HttpMultipartEntity.h"
#include "pal/runtime/FaultSwitch.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace pal::net::http {

using pal::base::String;
using pal::runtime::EventLoop;

namespace {

// Errors Qt raises for a complete response whose status is not 2xx: the response is still one.
bool IsStatusError(QNetworkReply::NetworkError error)
{
    // NoError is in the list too, so true means that the reply can be passed on. A 404 comes as
    // ContentNotFoundError and still becomes a response.
    switch (error) {
    case QNetworkReply::NoError:
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::ContentOperationNotPermittedError:
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::AuthenticationRequiredError:
    case QNetworkReply::ContentReSendError:
    case QNetworkReply::ContentConflictError:
    case QNetworkReply::ContentGoneError:
    case QNetworkReply::UnknownContentError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::InternalServerError:
    case QNetworkReply::OperationNotImplementedError:
    case QNetworkReply::ServiceUnavailableError:
    case QNetworkReply::UnknownServerError:
        return true;
    default:
        return false;
    }
}

result MapTransportError(QNetworkReply::NetworkError error, bool certificateFailed)
{
    // Checked first because Qt ends a connection with a refused certificate as a handshake error,
    // which the switch would turn into E_CONNECTION_FAILED.
    if (certificateFailed) return E_CERT_VERIFY_FAILED;
    switch (error) {
    case QNetworkReply::TimeoutError: return E_TIMEOUT;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProtocolFailure:
    // IsStatusError lists this error as well; it gets here only when the reply has no status.
    case QNetworkReply::ContentReSendError:  // a drop before the answer: the resend was refused
        return E_CONNECTION_FAILED;
    default:
        return E_FAILURE;
    }
}

// Header fields in the request: the session's, then the request's; Content-Length is the
// layer's, repeated names are joined as HTTP allows.
void ApplyHeader(QNetworkRequest& request, const HttpHeader& header)
{
    for (const auto& [name, value] : header.Fields()) {
        if (name.Equals(String("Content-Length"), false)) continue;
        const QByteArray key = QByteArray::fromStdString(name.ToStdString());
        const QByteArray v = QByteArray::fromStdString(value.ToStdString());
        // The request adds to the session's value and does not replace it: "Accept: text/html" in
        // the session and "Accept: text/plain" in the request go out as "Accept: text/html,
        // text/plain".
        if (request.hasRawHeader(key)) request.setRawHeader(key, request.rawHeader(key) + ", " + v);
        else request.setRawHeader(key, v);
    }
}

QByteArray EntityBytes(IHttpEntity& entity)
{
    if (auto* multipart = dynamic_cast<HttpMultipartEntity*>(&entity)) return QByteArray::fromStdString(multipart->GetBytes());
    QByteArray bytes;
    // Rewound before and after the reading, so earlier use of the entity does not shorten the body
    // and the entity can be read again later.
    entity.Rewind();
    while (entity.HasNextData()) {
        std::unique_ptr<pal::base::ByteBuffer> piece(entity.GetNextDataN(64 * 1024));
        if (!piece) break;
        bytes.append(reinterpret_cast<const char*>(piece->GetPointer()), piece->GetLimit());
    }
    entity.Rewind();
    return bytes;
}

// The request's body as Qt reads it. When a connection drops before the answer Qt sends the
// request again on a new one, after rewinding the body; a body that cannot be rewound makes it
// give up instead. The server may have acted on the first copy, so only the application may
// send it again. Every method carries one: a GET an empty one (so it says "Content-Length: 0").
class SendOnceBody : public QIODevice {
public:
    explicit SendOnceBody(QByteArray bytes) : m_bytes(std::move(bytes)) { open(QIODevice::ReadOnly); }

    qint64 size() const override { return m_bytes.size(); }
    bool reset() override { return false; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // The read offset is the pos() that QIODevice keeps. With 10 bytes and pos() at 8, a
        // request for 100 copies 2; at 10 the result is 0, and beyond the end it is -1.
        const qint64 n = std::min(maxSize, static_cast<qint64>(m_bytes.size()) - pos());
        if (n <= 0) return n == 0 ? 0 : -1;
        std::memcpy(data, m_bytes.constData() + pos(), static_cast<std::size_t>(n));
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
};

}  // namespace

// --- Impl ---------------------------------------------------------------------------------------

result HttpTransaction::Impl::Start()
{
    std::shared_ptr<HttpSession::Impl> s = session.lock();
    // The session's state can outlive the session object for a while, for instance during a
    // callback, so a successful lock is not enough.
    if (!s || s->owner == nullptr) return E_INVALID_STATE;
    if (request.GetEncodedUri().empty()) return E_INVALID_ARG;
    QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(request.GetEncodedUri()), QUrl::StrictMode);
    // A URI such as "/items?id=1" is completed from the host given to the session's Construct. One
    // with a scheme of its own is used as it stands.
    if (url.isRelative()) url = s->host.resolved(url);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty()) return E_INVALID_ARG;

    QNetworkRequest qr(url);
    // Redirects, cookies and caching are taken out of Qt's hands: a 302 reaches the listener as a
    // response, Set-Cookie stays an ordinary header, and each request goes to the network.
    qr.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    qr.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    qr.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    qr.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    qr.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    qr.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    if (scheme == "https") qr.setSslConfiguration(pal::net::detail::MakeTlsConfiguration());
    // The order matters for names found in both: the session's value comes first in the joined
    // field.
    ApplyHeader(qr, s->commonHeader);
    ApplyHeader(qr, *request.GetHeader());

    QByteArray body;
    const bool post = request.GetMethod() == NET_HTTP_METHOD_POST;
    if (post) {
        if (IHttpEntity* entity = request.GetEntity()) {
            body = EntityBytes(*entity);
            // This replaces a Content-Type from the header fields above, whereas a raw body keeps
            // the caller's.
            qr.setHeader(QNetworkRequest::ContentTypeHeader, QString::fromStdU16String(entity->GetContentType().ToU16()));
        } else {
            body = QByteArray::fromStdString(request.GetRawBody());
            // Without a type of the caller's, Qt would declare a form.
            if (!qr.hasRawHeader("Content-Type")) qr.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
        }
    }
    auto device = std::make_unique<SendOnceBody>(std::move(body));
    QNetworkReply* r = s->Manager().sendCustomRequest(qr, post ? QByteArray("POST") : QByteArray("GET"), device.get());
    if (r == nullptr) return E_FAILURE;
    // Until here the unique_ptr frees the body if sending fails. Now the reply owns it, and
    // deleting the reply deletes both.
    device.release()->setParent(r);  // Qt reads it until the reply is gone
    reply = r;

    // Qt's signals only queue work; the outcome is handled as a loop callback.
    std::weak_ptr<Impl> weak = weak_from_this();
    // Turns a function without captures into a slot that posts it. The state is checked when the
    // posted work runs, not when the signal fires, so a Cancel or timeout in between makes it do
    // nothing. The weak pointer lets the transaction go while work is still queued.
    auto later = [weak](void (*f)(Impl&)) {
        return [weak, f] {
            EventLoop::GetInstance().Post([weak, f] {
                std::shared_ptr<Impl> self = weak.lock();
                if (self && self->state == State::InFlight && !self->cancelled) f(*self);
            });
        };
    };
    auto progress = later([](Impl& i) { i.ArmTimer(); });
    auto sent = later([](Impl& i) {
        // From now on ArmTimer uses the inactivity limit and no longer the connect limit.
        i.connected = true;
        i.ArmTimer();
    });
    QObject::connect(r, &QNetworkReply::requestSent, r, sent);
    QObject::connect(r, &QNetworkReply::encrypted, r, sent);
    QObject::connect(r, &QNetworkReply::uploadProgress, r, [progress](qint64, qint64) { progress(); });
    QObject::connect(r, &QNetworkReply::downloadProgress, r, [progress](qint64, qint64) { progress(); });
    QObject::connect(r, &QNetworkReply::metaDataChanged, r, progress);
    // Set directly and not posted: it only writes a flag, which must be there when the posted
    // OnFinished reads it. The errors are not ignored, so Qt goes on to fail the request.
    QObject::connect(r, &QNetworkReply::sslErrors, r, [weak](const QList<QSslError>&) {
        if (std::shared_ptr<Impl> self = weak.lock()) self->certificateFailed = true;
    });
    QObject::connect(r, &QNetworkReply::finished, r, later([](Impl& i) { i.OnFinished(); }));

    // The handlers need InFlight. A signal that fired during the calls above has only queued its
    // work, which runs after this line.
    state = State::InFlight;
    operation = EventLoop::GetInstance().BeginOperation("HttpTransaction");
    ArmTimer();
    return E_SUCCESS;
}

void HttpTransaction::Impl::ArmTimer()
{
    EventLoop& loop = EventLoop::GetInstance();
    // Each sign of progress cancels the old timer and starts the full period again, so one timer
    // at most is pending and a slow but moving transfer does not time out.
    loop.CancelTimer(timer);
    std::weak_ptr<Impl> weak = weak_from_this();
    timer = loop.AddTimer(
        connected ? INACTIVITY_TIMEOUT_MS : CONNECT_TIMEOUT_MS,
        [weak] {
            std::shared_ptr<Impl> self = weak.lock();
            if (self && self->state == State::InFlight && !self->cancelled) self->OnTimeout();
        },
        "HttpTransaction");
}

void HttpTransaction::Impl::ReleaseReply()
{
    EventLoop::GetInstance().CancelTimer(timer);
    timer = 0;
    if (reply) {
        QNetworkReply* r = reply.data();
        reply = nullptr;
        // abort() emits finished, so the signals are cut first; otherwise a released reply would
        // still queue OnFinished. The field is cleared before that, so no other method can reach a
        // reply that is being destroyed.
        r->disconnect();
        if (r->isRunning()) r->abort();
        delete r;
    }
}

void HttpTransaction::Impl::EndOperation()
{
    // Zero means that no operation is open. This lets Cancel run after a delivery, which has
    // already ended the operation, without ending it twice.
    if (operation != 0) EventLoop::GetInstance().EndOperation(operation);
    operation = 0;
}

void HttpTransaction::Impl::Cancel()
{
    // The flag stops work that is already queued and, when Cancel is called inside a callback, the
    // delivery steps that are left. It may be called repeatedly.
    cancelled = true;
    ReleaseReply();
    EndOperation();
    // A transaction that was never submitted stays Open, but Submit refuses it because of the
    // cancelled flag.
    if (state != State::Open) state = State::Done;
}

void HttpTransaction::Impl::OnTimeout()
{
    // This timer has just fired, so its id is forgotten before ReleaseReply would cancel it.
    timer = 0;
    ReleaseReply();
    DeliverAbort(E_TIMEOUT);
}

void HttpTransaction::Impl::OnFinished()
{
    if (!reply) return;
    QNetworkReply& r = *reply;
    const QVariant status = r.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = r.error();
    // A status alone is not enough. If the connection closes in the middle of a 200 body, the
    // error is RemoteHostClosedError and the listener gets an abort with E_CONNECTION_FAILED, not
    // a shortened response.
    if (!status.isValid() || !IsStatusError(error) || certificateFailed) {
        const result code = MapTransportError(error, certificateFailed);
        ReleaseReply();
        DeliverAbort(code);
        return;
    }
    auto resp = std::make_unique<HttpResponse>();
    resp->SetStatus(status.toInt(), String(r.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().toStdString()));
    int headerLength = 0;
    for (const auto& [name, value] : r.rawHeaderPairs()) {
        // Counts name, value and 4 more per pair: Content-Length with the value 12 adds 14 + 2 + 4
        // = 20. The status line is not included.
        headerLength += static_cast<int>(name.size() + value.size() + 4);
        // Qt joins repeated fields with ", " (Set-Cookie with "\n"): one value per line again.
        for (const QByteArray& part : value.split('\n')) {
            (void)resp->GetHeader()->AddField(String(name.toStdString()), String(part.toStdString()));
        }
    }
    resp->SetBody(r.readAll().toStdString());
    // Stored before delivery so that GetResponse works inside the callbacks.
    response = std::move(resp);
    // Deletes the object that r refers to; everything needed from it has been copied by now.
    ReleaseReply();
    DeliverResponse(headerLength);
}

bool HttpTransaction::Impl::CanDeliver() const
{
    std::shared_ptr<HttpSession::Impl> s = session.lock();
    // The callbacks take references to the session and the transaction, so both owners must still
    // exist. A null listener simply means that nobody is told.
    return !cancelled && owner != nullptr && listener != nullptr && s && s->owner != nullptr;
}

void HttpTransaction::Impl::DeliverResponse(int headerLength)
{
    state = State::Delivering;
    EndOperation();
    // A listener that deletes the transaction drops the handle's reference to this object. This
    // one keeps it valid for the later checks and the final write to state.
    std::shared_ptr<Impl> keep = shared_from_this();
    std::shared_ptr<HttpSession::Impl> s = session.lock();
    // Each step looks again: the listener may close or delete the transaction or its session.
    if (CanDeliver()) {
        listener->OnTransactionHeaderCompleted(*s->owner, *owner, headerLength, response->GetHttpStatusCode() == 401);
    }
    if (CanDeliver()) listener->OnTransactionReadyToRead(*s->owner, *owner, response->GetBodyLength());
    if (CanDeliver()) {
        // Done is set before the callback, so the listener sees a finished transaction and the
        // active count no longer includes it.
        state = State::Done;
        listener->OnTransactionCompleted(*s->owner, *owner);
    }
    // Needed when a check failed and the last step was skipped.
    state = State::Done;
}

void HttpTransaction::Impl::DeliverAbort(result r)
{
    state = State::Delivering;
    EndOperation();
    std::shared_ptr<Impl> keep = shared_from_this();
    std::shared_ptr<HttpSession::Impl> s = session.lock();
    // GetResponse returns null in this callback, because response is filled only on the successful
    // path of OnFinished.
    if (CanDeliver()) {
        state = State::Done;
        listener->OnTransactionAborted(*s->owner, *owner, r);
    }
    state = State::Done;
}

// --- HttpTransaction ----------------------------------------------------------------------------

HttpTransaction::HttpTransaction(std::shared_ptr<Impl> impl) : m_impl(std::move(impl)) {}

HttpTransaction::~HttpTransaction()
{
    // Cleared before Cancel because a delivery further up the stack may still hold the shared
    // state; its next CanDeliver then stops it.
    m_impl->owner = nullptr;
    m_impl->listener = nullptr;
    m_impl->Cancel();
}

result HttpTransaction::AddHttpTransactionListener(IHttpTransactionEventListener& listener)
{
    // There is room for one listener: adding another replaces it. It is not owned, so it must be
    // removed before it is destroyed if the transaction lives on.
    m_impl->listener = &listener;
    return E_SUCCESS;
}

result HttpTransaction::RemoveHttpTransactionListener(IHttpTransactionEventListener& listener)
{
    if (m_impl->listener != &listener) return E_OBJ_NOT_FOUND;
    m_impl->listener = nullptr;
    return E_SUCCESS;
}

HttpRequest* HttpTransaction::GetRequest()
{
    SetLastResult(E_SUCCESS);
    return &m_impl->request;
}

HttpResponse* HttpTransaction::GetResponse()
{
    SetLastResult(m_impl->response ? E_SUCCESS : E_INVALID_STATE);
    // The transaction keeps ownership, so the pointer is good only as long as the transaction. It
    // is null until a response has arrived.
    return m_impl->response.get();
}

result HttpTransaction::Submit()
{
    Impl& i = *m_impl;
    // A transaction is sent once. If Start returns an error the state is still Open, so the caller
    // can correct the request and submit again.
    if (i.state != Impl::State::Open || i.cancelled) return E_INVALID_STATE;
    const result fault = pal::runtime::FaultSwitch::Consume(pal::net::detail::FAULT_HTTP_SUBMIT);
    if (IsFailed(fault)) return fault;
    try {
        return i.Start();
    } catch (...) {
        // Start may have thrown after the reply or the operation was created. Both are undone and
        // the state goes back to Open, so a later Submit starts afresh.
        i.ReleaseReply();
        i.EndOperation();
        i.state = Impl::State::Open;
        return E_OUT_OF_MEMORY;
    }
}

result HttpTransaction::SetUserObject(const pal::base::Object* userObject)
{
    // Only the pointer is kept, to be handed back by GetUserObject; the object stays the caller's.
    m_impl->userObject = userObject;
    return E_SUCCESS;
}

const pal::base::Object* HttpTransaction::GetUserObject() const
{
    return m_impl->userObject;
}

}  // namespace pal::net::http
