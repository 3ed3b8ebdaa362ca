/*
 * Fetches one picture over HTTP and gives the decoded bitmap to a listener. Start opens a session
 * and a transaction and submits a GET; the transaction's events come back to this object, and both
 * completion and abort end in Answer. Answer takes the request out of the registry that owns it
 * and then calls the listener.
 */
#include "ImageUrlRequest_p.h"

#include <QByteArray>

#include "ImageSource_p.h"
#include "pal/base/ByteBuffer.h"
#include "pal/net/http/HttpRequest.h"
#include "pal/net/http/HttpResponse.h"

namespace pal::media::internal {

namespace {

constexpr int HTTP_OK = 200;

}  // namespace

// The listener is kept as a plain pointer, so it must outlive the request. The registry is held
// weakly because it owns the requests; a strong pointer would form a cycle.
ImageUrlRequest::ImageUrlRequest(long id, pal::graphics::BitmapPixelFormat format, int boxWidth, int boxHeight,
                                 IImageDecodeUrlEventListener& listener, std::weak_ptr<Image::UrlRequests> registry)
    : m_id(id), m_format(format), m_boxWidth(boxWidth), m_boxHeight(boxHeight), m_listener(&listener),
      m_registry(std::move(registry))
{
}

// The transaction goes before its session.
ImageUrlRequest::~ImageUrlRequest() { m_transaction.reset(); }

result ImageUrlRequest::Start(const pal::base::utility::Uri& uri)
{
    const pal::base::String scheme = uri.GetScheme();
    if ((!scheme.Equals(pal::base::String("http"), false) && !scheme.Equals(pal::base::String("https"), false)) ||
        uri.GetHost().IsEmpty()) {
        return E_INVALID_ARG;
    }
    m_session = std::make_unique<pal::net::http::HttpSession>();
    // The session is given only the scheme and authority; the full URI goes to the request below.
    const pal::base::String host = scheme + pal::base::String("://") + uri.GetAuthority();
    result r = m_session->Construct(pal::net::http::NET_HTTP_SESSION_MODE_NORMAL, nullptr, host, nullptr);
    if (r != E_SUCCESS) return r;
    m_transaction.reset(m_session->OpenTransactionN());
    // A null transaction must not look like a success, so E_FAILURE stands in when the last result
    // holds no error.
    if (!m_transaction) return GetLastResult() != E_SUCCESS ? GetLastResult() : E_FAILURE;
    // Registered before Submit so that no event is missed. Each later step runs only if those
    // before it succeeded.
    r = m_transaction->AddHttpTransactionListener(*this);
    pal::net::http::HttpRequest* request = m_transaction->GetRequest();
    if (r == E_SUCCESS) r = request->SetMethod(pal::net::http::NET_HTTP_METHOD_GET);
    if (r == E_SUCCESS) r = request->SetUri(uri.ToString());
    if (r == E_SUCCESS) r = m_transaction->Submit();
    return r;
}

void ImageUrlRequest::OnTransactionAborted(pal::net::http::HttpSession&, pal::net::http::HttpTransaction&, result r)
{
    Answer(nullptr, r, pal::base::String(), pal::base::String(GetErrorMessage(r)));
}

void ImageUrlRequest::OnTransactionCompleted(pal::net::http::HttpSession&, pal::net::http::HttpTransaction& transaction)
{
    pal::net::http::HttpResponse* response = transaction.GetResponse();
    if (response == nullptr) {
        Answer(nullptr, E_FAILURE, pal::base::String(), pal::base::String());
        return;
    }
    const int status = response->GetHttpStatusCode();
    // Only 200 counts as success, so another 2xx status such as 204 is a failure too. The listener
    // gets the status number as the code, for example "404", with the server's status text.
    if (status != HTTP_OK) {
        pal::base::String code;
        code.Append(status);
        Answer(nullptr, E_FAILURE, code, response->GetStatusText());
        return;
    }
    // Tested before the body is read into a buffer.
    if (response->GetBodyLength() > Image::MAX_SOURCE_BYTES) {
        Answer(nullptr, E_OVERFLOW, pal::base::String(), pal::base::String());
        return;
    }
    std::unique_ptr<pal::base::ByteBuffer> body(response->ReadBodyN());
    // A missing body becomes an empty array, which DecodeBitmapN rejects as no known picture
    // format.
    const QByteArray data = body && body->GetPointer() != nullptr
                                ? QByteArray(reinterpret_cast<const char*>(body->GetPointer()), body->GetLimit())
                                : QByteArray();
    std::unique_ptr<pal::graphics::Bitmap> bitmap(
        ImageSource::DecodeBitmapN(data, m_format, m_boxWidth, m_boxHeight, pal::base::String()));
    // Must follow the decode directly, since another call could replace the last result it left.
    const result r = bitmap ? E_SUCCESS : GetLastResult();
    // The bitmap is still owned here and is destroyed when this method returns, so the listener
    // may use the pointer only during its call.
    Answer(bitmap.get(), r, pal::base::String(), pal::base::String());
}

void ImageUrlRequest::OnTransactionCertVerificationRequiredN(pal::net::http::HttpSession&,
                                                             pal::net::http::HttpTransaction&, pal::base::String* pCert)
{
    // The string belongs to this method and is freed here; deleting null does nothing.
    delete pCert;
}

void ImageUrlRequest::Answer(pal::graphics::Bitmap* bitmap, result r, const pal::base::String& code,
                             const pal::base::String& message)
{
    // Out of the registry before the listener runs; alive until this call ends.
    const std::shared_ptr<ImageUrlRequest> self = shared_from_this();
    // The erase can drop the last other reference to this object, and self keeps the members below
    // valid. If the registry is already gone, the listener is still called.
    if (const auto registry = m_registry.lock()) registry->active.erase(m_id);
    m_listener->OnImageDecodeUrlReceived(m_id, bitmap, r, code, message);
}

}  // namespace pal::media::internal
