/*
 * Fetches one address from a canned route, a package resource or an HTTP GET, and turns whatever
 * comes back into a single FetchOutcome. Start asks the test routes first, so a matching route
 * also overrides file and http addresses; after that the scheme decides. Success and failure alike
 * go through Impl::Deliver, which queues a loop task holding only a weak reference to the Impl.
 * Destroying the WebFetch releases the Impl, and a task still queued then finds nothing to call.
 */
#include "WebFetch_p.h"

#include <cstdint>
#include <memory>

#include "WebTestState_p.h"
#include "pal/io/File.h"
#include "pal/net/http/HttpSession.h"
#include "pal/net/http/HttpTransaction.h"
#include "pal/net/http/IHttpTransactionEventListener.h"
#include "pal/runtime/EventLoop.h"

namespace pal::web::controls::detail {

using pal::base::String;
using namespace pal::net::http;

namespace {

constexpr const char* FILE_SCHEME = "file://";
constexpr const char* RESOURCE_ROOT = "/Res/";
constexpr const char* TIMER_OWNER = "Web";
constexpr int READ_CHUNK = 64 * 1024;

// Searching backwards from position 0 can match only at the start, so the rest of the text is
// never scanned.
bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// Changes ASCII letters only, independent of the locale; other bytes pass through untouched.
std::string Lower(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

FetchOutcome Failure(LoadingErrorType error, const std::string& reason)
{
    FetchOutcome outcome;
    outcome.error = error;
    outcome.reason = reason;
    return outcome;
}

LoadingErrorType ErrorOfTransport(result r)
{
    switch (r) {
    case E_TIMEOUT:
        return WEB_REQUEST_TIMEOUT;
    case E_CONNECTION_FAILED:
        return WEB_NO_CONNECTION;
    case E_CERT_VERIFY_FAILED:
        return WEB_INVALID_CERTIFICATE;
    default:
        return WEB_ERROR_UNKNOWN;
    }
}

// The whole resource file of a "file:///Res/..." address.
FetchOutcome ReadResource(const std::string& url)
{
    const std::string path = url.substr(std::string(FILE_SCHEME).size());
    if (!StartsWith(path, RESOURCE_ROOT)) {
        return Failure(WEB_BAD_URL, "only the package's resources can be read");
    }
    pal::io::File file;
    const result r = file.Construct(String(path.c_str()), "r");
    if (r != E_SUCCESS) {
        return Failure(WEB_BAD_URL, std::string("cannot open the resource: ") + GetErrorMessage(r));
    }
    FetchOutcome outcome;
    std::string chunk(READ_CHUNK, '\0');
    for (;;) {
        const int n = file.Read(chunk.data(), READ_CHUNK);
        // Zero or less means either the end or a failure, and only the last result tells them
        // apart. On a failure the part already read is dropped.
        if (n <= 0) {
            if (GetLastResult() != E_END_OF_FILE && GetLastResult() != E_SUCCESS) {
                return Failure(WEB_ERROR_UNKNOWN, std::string("cannot read the resource: ") +
                                                      GetErrorMessage(GetLastResult()));
            }
            break;
        }
        outcome.body.append(chunk.data(), static_cast<std::size_t>(n));
    }
    outcome.ok = true;
    // A file has no HTTP status, so a complete read reports 200 like an ordinary successful
    // response.
    outcome.status = 200;
    (void)outcome.header.AddField(String("Content-Type"), String(WebFetch::MimeOfPath(path).c_str()));
    return outcome;
}

FetchOutcome Canned(const pal::test::WebCannedPage& page)
{
    FetchOutcome outcome;
    outcome.ok = true;
    outcome.status = page.status;
    bool typed = false;
    for (const auto& [name, value] : page.headers) {
        // Names are compared in lower case, so a page's own "CONTENT-TYPE" also suppresses the
        // text/html default below.
        typed = typed || Lower(name) == "content-type";
        (void)outcome.header.AddField(String(name.c_str()), String(value.c_str()));
    }
    if (!typed) {
        (void)outcome.header.AddField(String("Content-Type"), String("text/html"));
    }
    outcome.body = page.body;
    return outcome;
}

}  // namespace

// Must be owned by a shared_ptr, since Deliver calls weak_from_this. It registers itself by
// reference as the transaction's listener, so it has to outlive that transaction.
struct WebFetch::Impl : public IHttpTransactionEventListener, public std::enable_shared_from_this<Impl> {
    Done done;
    pal::runtime::EventLoop::TimerId timer = 0;
    std::unique_ptr<HttpSession> session;
    std::unique_ptr<HttpTransaction> transaction;

    ~Impl() override
    {
        // Zero means no timer is pending. A task that was posted instead needs no cancelling,
        // because its weak reference no longer locks.
        if (timer != 0) {
            pal::runtime::EventLoop::GetInstance().CancelTimer(timer);
        }
        // The transaction goes first: deleting it cancels it silently.
        transaction.reset();
        session.reset();
    }

    // Hands the outcome over from a loop callback of its own. The receiver may destroy the fetch
    // while it runs, so nothing of it is touched afterwards.
    void Deliver(FetchOutcome&& outcome, long long delayMs = 0)
    {
        // A strong reference here would keep the Impl alive after its WebFetch is gone and still
        // run the callback.
        std::weak_ptr<Impl> weak = weak_from_this();
        auto task = [weak, outcome = std::move(outcome)]() mutable {
            std::shared_ptr<Impl> self = weak.lock();
            // An empty done means an outcome was already handed over, so a second delivery ends
            // here.
            if (!self || !self->done) {
                return;
            }
            // The timer has fired by now; clearing the id keeps the destructor from cancelling a
            // spent one.
            self->timer = 0;
            // Moved to a local because the receiver may destroy the fetch, and the function being
            // run must not die with it.
            Done callback = std::move(self->done);
            self->done = nullptr;
            // Lets go before the call, so a receiver that destroys the fetch frees the Impl at
            // that point.
            self.reset();
            callback(std::move(outcome));
        };
        auto& loop = pal::runtime::EventLoop::GetInstance();
        if (delayMs > 0) {
            timer = loop.AddTimer(delayMs, std::move(task), TIMER_OWNER);
        } else {
            loop.Post(std::move(task));
        }
    }

    // Builds session, transaction and request in turn, carrying the first error in r so that later
    // steps are skipped. Failures found here are also delivered through the loop, so the caller
    // never gets its callback inside Start.
    void StartHttp(const std::string& url, const Fields& fields)
    {
        session = std::make_unique<HttpSession>();
        result r = session->Construct(NET_HTTP_SESSION_MODE_NORMAL, nullptr, String(url.c_str()), nullptr);
        if (r != E_SUCCESS) {
            Deliver(Failure(r == E_INVALID_ARG ? WEB_BAD_URL : WEB_ERROR_UNKNOWN, GetErrorMessage(r)));
            return;
        }
        transaction.reset(session->OpenTransactionN());
        if (!transaction) {
            Deliver(Failure(WEB_ERROR_UNKNOWN, GetErrorMessage(GetLastResult())));
            return;
        }
        HttpRequest* request = transaction->GetRequest();
        r = request->SetMethod(NET_HTTP_METHOD_GET);
        if (r == E_SUCCESS) {
            r = request->SetUri(String(url.c_str()));
        }
        for (const auto& [name, value] : fields) {
            if (r == E_SUCCESS) {
                r = request->GetHeader()->AddField(String(name.c_str()), String(value.c_str()));
            }
        }
        // The listener is attached before Submit so that no event of the transaction is missed.
        if (r == E_SUCCESS) {
            r = transaction->AddHttpTransactionListener(*this);
        }
        if (r == E_SUCCESS) {
            r = transaction->Submit();
        }
        if (r != E_SUCCESS) {
            Deliver(Failure(r == E_INVALID_ARG ? WEB_BAD_URL : ErrorOfTransport(r), GetErrorMessage(r)));
        }
    }

    // Any response with a readable body counts as ok, whatever its status: a 404 arrives with ok
    // true and status 404, not as a loading error.
    void OnTransactionCompleted(HttpSession&, HttpTransaction& t) override
    {
        HttpResponse* response = t.GetResponse();
        if (response == nullptr) {
            Deliver(Failure(WEB_ERROR_UNKNOWN, "no response"));
            return;
        }
        // ReadBodyN hands over ownership, and the unique_ptr frees the buffer on every return.
        std::unique_ptr<pal::base::ByteBuffer> body(response->ReadBodyN());
        if (!body) {
            Deliver(Failure(WEB_ERROR_UNKNOWN, GetErrorMessage(GetLastResult())));
            return;
        }
        FetchOutcome outcome;
        outcome.ok = true;
        outcome.status = response->GetHttpStatusCode();
        // Copied, because the response belongs to the transaction while the outcome travels on to
        // the receiver.
        outcome.header = *response->GetHeader();
        outcome.body.assign(reinterpret_cast<const char*>(body->GetPointer()), static_cast<std::size_t>(body->GetLimit()));
        Deliver(std::move(outcome));
    }
    void OnTransactionAborted(HttpSession&, HttpTransaction&, result r) override
    {
        Deliver(Failure(ErrorOfTransport(r), GetErrorMessage(r)));
    }
    void OnTransactionReadyToRead(HttpSession&, HttpTransaction&, int) override {}
    void OnTransactionReadyToWrite(HttpSession&, HttpTransaction&, int) override {}
    void OnTransactionHeaderCompleted(HttpSession&, HttpTransaction&, int, bool) override {}
    void OnTransactionCertVerificationRequiredN(HttpSession&, HttpTransaction&, String* pCert) override
    {
        // The string is handed over to the listener, which has to delete it.
        delete pCert;
    }
};

WebFetch::WebFetch() : m_impl(std::make_shared<Impl>()) {}

WebFetch::~WebFetch() = default;

void WebFetch::Start(const std::string& url, const Fields& fields, Done done)
{
    // Stored before anything is delivered, since the queued task gives up when done is empty.
    m_impl->done = std::move(done);
    if (auto page = WebTestState::GetInstance().FindRoute(url)) {
        m_impl->Deliver(Canned(*page), page->delayMs);
        return;
    }
    const std::string scheme = Lower(url.substr(0, url.find(':') == std::string::npos ? 0 : url.find(':') + 1));
    if (StartsWith(Lower(url), FILE_SCHEME)) {
        m_impl->Deliver(ReadResource(url));
    } else if (scheme == "http:" || scheme == "https:") {
        m_impl->StartHttp(url, fields);
    } else {
        m_impl->Deliver(Failure(WEB_BAD_URL, "unsupported address"));
    }
}

std::string WebFetch::MimeOfPath(const std::string& path)
{
    static const std::pair<const char*, const char*> TYPES[] = {
        {".html", "text/html"}, {".htm", "text/html"}, {".txt", "text/plain"}, {".css", "text/css"},
        {".js", "application/javascript"}, {".json", "application/json"}, {".png", "image/png"},
        {".jpg", "image/jpeg"}, {".jpeg", "image/jpeg"}, {".gif", "image/gif"}, {".xml", "text/xml"}};
    const std::string lower = Lower(path);
    for (const auto& [extension, mime] : TYPES) {
        const std::string ext(extension);
        // The size test comes first because the subtraction is unsigned: for "a.js" and ".json", 4
        // - 5 would wrap around.
        if (lower.size() >= ext.size() && lower.compare(lower.size() - ext.size(), ext.size(), ext) == 0) {
            return mime;
        }
    }
    return "application/octet-stream";
}

}  // namespace pal::web::controls::detail
