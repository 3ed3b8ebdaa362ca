/*
 * Loads pages and keeps their title and text for display, while a listener watches the steps and
 * can take some of them over. Begin gives a load its id and posts the start; Fetch, OnFetched,
 * FollowRedirect, Challenge and Show carry it on until Finish, Fail or a cancel ends it. Queued
 * steps carry a control id and a load id and look both up again, because the listener may delete
 * the control or start another load in between. WebAccess offers the same lookup to other code,
 * along with challenge answers and navigation.
 */
#include "pal/web/controls/Web.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <map>
#include <memory>
#include <string>

#include "HtmlText_p.h"
#include "LayoutLoader_p.h"
#include "ViewNode_p.h"
#include "WebAccess_p.h"
#include "WebFetch_p.h"
#include "WebTestState_p.h"
#include "pal/runtime/EventLoop.h"
#include "pal/system/PlatformLog.h"

namespace pal::web::controls {

using pal::base::String;
using detail::FetchOutcome;
using detail::WebAccess;

namespace {

// More redirects than this in one load end it with WEB_REQUEST_MAX_EXCEEDED.
constexpr int MAX_REDIRECTS = 10;
// The one progress value reported, sent when the page is in place.
constexpr int PROGRESS_DONE = 100;

// Filled by the constructor and emptied by the destructor, so a pointer found here belongs to a
// living control. The map is ordered by id, which FindByName relies on.
std::map<std::uint64_t, Web*>& LiveControls()
{
    static std::map<std::uint64_t, Web*> controls;
    return controls;
}

// Both counters start at 1 and only grow. That keeps 0 free for "no load running" and lets a late
// step of an old load be told from the current one.
std::uint64_t g_nextControlId = 1;
std::uint64_t g_nextLoadId = 1;

QString ToQt(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The address for the log: no query or fragment, which may carry tokens.
std::string ForLog(const std::string& url)
{
    const std::size_t cut = url.find_first_of("?#");
    return cut == std::string::npos ? url : url.substr(0, cut) + "?...";
}

void WebLog(const char* function, int line, const std::string& text)
{
    pal::system::WritePlatformLog(function, line, String(text.c_str()));
}

// A redirect's target: absolute, or resolved against the address that answered.
std::string Resolve(const std::string& base, const std::string& location)
{
    const QUrl target = QUrl(ToQt(base)).resolved(QUrl(ToQt(location)));
    return target.toString(QUrl::FullyEncoded).toStdString();
}

std::string FirstValue(const pal::net::http::HttpHeader& header, const char* name)
{
    // The first matching field wins. A missing field and an empty one both give an empty string,
    // so callers can't tell them apart.
    for (const auto& [fieldName, value] : header.Fields()) {
        if (fieldName.Equals(String(name), false)) {
            return value.ToStdString();
        }
    }
    return std::string();
}

// The realm of a Basic challenge ("Basic realm=\"x\""); empty when the header is not one.
bool BasicRealm(const std::string& challenge, std::string& realm)
{
    std::string lower = challenge;
    // Lowering ASCII letters alone keeps the length, so the position found below also fits the
    // original, from which the realm is cut with its case intact.
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    // Another scheme gives false; a Basic challenge without a realm still gives true, with the
    // realm empty.
    if (lower.rfind("basic", 0) != 0) {
        return false;
    }
    realm.clear();
    const std::size_t at = lower.find("realm=");
    if (at != std::string::npos) {
        std::size_t start = at + 6;
        const bool quoted = start < challenge.size() && challenge[start] == '"';
        start += quoted ? 1 : 0;
        // A quoted realm runs to the next quote and an unquoted one to the next comma, so Basic
        // realm="My Site", charset="UTF-8" gives My Site. If the end mark is missing, the rest is
        // taken.
        const std::size_t end = challenge.find(quoted ? '"' : ',', start);
        realm = challenge.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
    return true;
}

// Whether two addresses are the same server: scheme, host and port alike.
bool SameOrigin(const std::string& a, const std::string& b)
{
    const QUrl first(ToQt(a));
    const QUrl second(ToQt(b));
    const int firstPort = first.port(first.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 ? 80 : 443);
    const int secondPort =
        second.port(second.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 ? 80 : 443);
    return first.scheme().compare(second.scheme(), Qt::CaseInsensitive) == 0 &&
           first.host().compare(second.host(), Qt::CaseInsensitive) == 0 && firstPort == secondPort;
}

// Other 3xx answers, such as 304, are not followed and are treated as pages.
bool IsRedirect(int status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

pal::ui::Control* CreateFromLayout(const pal::graphics::Rectangle& bounds)
{
    auto web = std::make_unique<Web>();
    if (web->Construct(bounds) != E_SUCCESS) {
        return nullptr;
    }
    // Ownership passes to the caller here; on the failing path above the unique_ptr deletes the
    // control.
    return web.release();
}

// Layouts build "Web" elements once this module is linked in.
[[maybe_unused]] const bool LAYOUT_TYPE_REGISTERED =
    (pal::ui::detail::LayoutLoader::RegisterControlType("Web", &CreateFromLayout), true);

}  // namespace

// The state of one control and the steps of its single running load. After a listener call a step
// must get its Impl again through Running before it touches a member, as the old one may be gone
// or busy with another load. The closing events are sent after EndLoad, with nothing of the object
// used afterwards.
struct Web::Impl {
    Web* owner = nullptr;
    std::uint64_t id = 0;
    ILoadingListener* listener = nullptr;

    // The page shown.
    std::string url;
    std::string title;
    std::string text;

    // The running load (loadId 0: none).
    std::uint64_t loadId = 0;
    std::string hopUrl;        // the address being fetched
    std::string requestedUrl;  // what the last load was asked for
    int redirects = 0;
    // The header value sent with each fetch of this load. It survives redirects on the same server
    // and is cleared by Begin and by a move to another one.
    std::string authorization;
    bool awaitingAnswer = false;  // a challenge is out
    FetchOutcome refusal;         // the page shown when the challenge is cancelled
    std::unique_ptr<detail::WebFetch> fetch;

    float zoom = 1.0f;
    InputStyle inputStyle = INPUT_STYLE_FULLSCREEN;

    // True while the control exists and still runs that load. Every step checks it after calling
    // the listener, which may delete the control or start another load.
    static bool Still(std::uint64_t controlId, std::uint64_t load)
    {
        Web* web = WebAccess::Find(controlId);
        // The test for 0 matters: an idle control also has loadId 0 and would otherwise match.
        return web != nullptr && load != 0 && web->m_impl->loadId == load;
    }

    static Impl* Running(std::uint64_t controlId, std::uint64_t load)
    {
        return Still(controlId, load) ? WebAccess::Find(controlId)->m_impl.get() : nullptr;
    }

    // An event without arguments, when there is a listener.
    void Tell(void (ILoadingListener::*event)())
    {
        if (listener != nullptr) {
            (listener->*event)();
        }
    }

    void Note(const std::string& action, const std::string& detail) const
    {
        detail::WebTestState::GetInstance().Note(owner->GetName().ToStdString(), action, detail);
    }

    // Ends the running load; its OnLoadingCanceled follows from the loop.
    void CancelRunning()
    {
        // Nothing running means no event, so a listener hears of a cancel only for a load that had
        // begun.
        if (loadId == 0) {
            return;
        }
        WebLog(__PRETTY_FUNCTION__, __LINE__, "web load canceled: " + ForLog(hopUrl));
        // Ended at once, so a fetch result or queued step that still arrives fails the Running
        // check. Only the event is posted, which keeps the listener from being called inside
        // LoadUrl or StopLoading.
        EndLoad();
        const std::uint64_t controlId = id;
        pal::runtime::EventLoop::GetInstance().Post([controlId] {
            // Looked up by control alone: the load's id is already cleared, so Running would find
            // nothing.
            if (Web* web = WebAccess::Find(controlId)) {
                web->m_impl->Tell(&ILoadingListener::OnLoadingCanceled);
            }
        });
    }

    void EndLoad()
    {
        loadId = 0;
        awaitingAnswer = false;
        refusal = FetchOutcome();
        // Safe inside the fetch's own delivery, which touches nothing of the fetch after it.
        fetch.reset();
    }

    // A new load. offer: the page moved by itself, so the listener may take the navigation over.
    void Begin(const std::string& target, const std::string& how, bool offer, WebNavigationType type)
    {
        // Must come before the new id is set, since it ends and logs the load still recorded here.
        // Its cancel event is also queued ahead of the new load's start.
        CancelRunning();
        loadId = g_nextLoadId++;
        requestedUrl = target;
        hopUrl = target;
        redirects = 0;
        authorization.clear();
        const std::uint64_t controlId = id;
        const std::uint64_t load = loadId;
        // The listener is first called from the loop, after the caller has returned. IsLoading is
        // already true by then, and a stop or a second load in the meantime makes this step do
        // nothing.
        pal::runtime::EventLoop::GetInstance().Post([controlId, load, offer, type, how] {
            Impl* self = Running(controlId, load);
            if (self == nullptr) {
                return;
            }
            if (offer && self->listener != nullptr) {
                const bool handled = self->listener->OnLoadingRequested(String(self->hopUrl.c_str()), type);
                if ((self = Running(controlId, load)) == nullptr) {
                    return;
                }
                // The application took the navigation over, so the load ends without a started,
                // canceled or completed event.
                if (handled) {
                    // The page stays as it was; nothing was started.
                    self->EndLoad();
                    return;
                }
            }
            if (self->listener != nullptr) {
                self->listener->OnLoadingStarted();
                if ((self = Running(controlId, load)) == nullptr) {
                    return;
                }
            }
            self->Fetch(how);
        });
    }

    // Runs once for each hop: the first request, every redirect and every retry with credentials.
    // The load id stays the same throughout, so all hops count as one load.
    void Fetch(const std::string& how)
    {
        Note(how, hopUrl);
        WebLog(__PRETTY_FUNCTION__, __LINE__, "web " + how + ": GET " + ForLog(hopUrl));
        detail::WebFetch::Fields fields;
        if (!authorization.empty()) {
            fields.emplace_back("Authorization", authorization);
        }
        // Replaces the fetch of the hop before, which on a redirect is the one delivering its
        // result right now.
        fetch = std::make_unique<detail::WebFetch>();
        const std::uint64_t controlId = id;
        const std::uint64_t load = loadId;
        fetch->Start(hopUrl, fields, [controlId, load](FetchOutcome&& outcome) {
            if (Impl* self = Running(controlId, load)) {
                self->OnFetched(std::move(outcome));
            }
        });
    }

    void Fail(LoadingErrorType error, const std::string& reason)
    {
        WebLog(__PRETTY_FUNCTION__, __LINE__, "web load failed: " + ForLog(hopUrl) + ": " + reason);
        // The load ends before the listener hears of it, so IsLoading is false in the callback and
        // a new load can be started from there. The address, title and text shown before are left
        // alone.
        EndLoad();
        if (listener != nullptr) {
            listener->OnLoadingErrorOccurred(error, String(reason.c_str()));
        }
    }

    void OnFetched(FetchOutcome&& outcome)
    {
        // This covers fetches that brought no usable response. With ok set, a status such as 404
        // goes on and is shown like any other page.
        if (!outcome.ok) {
            Fail(outcome.error, outcome.reason);
            return;
        }
        const std::string location = FirstValue(outcome.header, "Location");
        // A redirect status without a Location has nowhere to go and is shown as a page.
        if (IsRedirect(outcome.status) && !location.empty()) {
            FollowRedirect(Resolve(hopUrl, location));
            return;
        }
        std::string realm;
        // Without a listener nobody could answer, so the 401 page is shown directly. Credentials
        // the server refuses lead back here and the listener is asked again.
        if (outcome.status == 401 && BasicRealm(FirstValue(outcome.header, "WWW-Authenticate"), realm) &&
            listener != nullptr) {
            Challenge(std::move(outcome), realm);
            return;
        }
        Show(std::move(outcome));
    }

    void FollowRedirect(const std::string& target)
    {
        // Counted before the test: the tenth redirect of a load is followed and the eleventh ends
        // it. Begin resets the count.
        if (++redirects > MAX_REDIRECTS) {
            Fail(WEB_REQUEST_MAX_EXCEEDED, "too many redirects");
            return;
        }
        const std::uint64_t controlId = id;
        const std::uint64_t load = loadId;
        if (listener != nullptr) {
            // Every redirect is offered before it is followed, also in loads the application
            // started itself.
            const bool handled = listener->OnLoadingRequested(String(target.c_str()), WEB_NAVIGATION_OTHER);
            Impl* self = Running(controlId, load);
            if (self == nullptr) {
                return;
            }
            if (handled) {
                WebLog(__PRETTY_FUNCTION__, __LINE__, "web redirect taken by the application: " + ForLog(target));
                // Ended first, so the listener finds the control idle when it is told of the
                // cancel.
                self->EndLoad();
                self->Tell(&ILoadingListener::OnLoadingCanceled);
                return;
            }
        }
        // Credentials were given to one server; another one (or the same over plain HTTP) never sees them.
        if (!SameOrigin(hopUrl, target)) {
            authorization.clear();
        }
        // Replaced only after the origin check, which needs the address that sent the redirect.
        hopUrl = target;
        Fetch("redirect");
    }

    void Challenge(FetchOutcome&& outcome, const std::string& realm)
    {
        // Both members are set before the listener is called, so the load is ready whenever the
        // answer comes. The load keeps its id while it waits, which means IsLoading stays true and
        // StopLoading can still end it.
        refusal = std::move(outcome);
        awaitingAnswer = true;
        const std::string host = QUrl(ToQt(hopUrl)).host().toStdString();
        listener->OnHttpAuthenticationRequestedN(String(host.c_str()), String(realm.c_str()),
                                                 WebAccess::NewChallenge(id, loadId));
    }

    void Answer(bool accept, const std::string& credentials)
    {
        // An answer that comes when none is awaited is dropped.
        if (!awaitingAnswer) {
            return;
        }
        awaitingAnswer = false;
        if (accept) {
            // The credentials are joined as user:password and encoded, so "a:b" gives "Basic
            // YTpi".
            authorization = "Basic " + QByteArray::fromStdString(credentials).toBase64().toStdString();
            Fetch("auth");
            return;
        }
        const std::uint64_t controlId = id;
        const std::uint64_t load = loadId;
        Tell(&ILoadingListener::OnHttpAuthenticationCanceled);
        // The refusal page is shown only if the listener left this load running; otherwise it went
        // with the load.
        if (Impl* self = Running(controlId, load)) {
            self->Show(std::move(self->refusal));
        }
    }

    // The final response: offered to the listener, then shown.
    void Show(FetchOutcome&& outcome)
    {
        const std::uint64_t controlId = id;
        const std::uint64_t load = loadId;
        WebLog(__PRETTY_FUNCTION__, __LINE__,
            "web page received: " + std::to_string(outcome.status) + " " + ForLog(hopUrl));
        // Set before the listener is asked, so GetUrl inside the callback already gives the
        // address reached after redirects.
        url = hopUrl;
        const std::string contentType = FirstValue(outcome.header, "Content-Type");
        // The parameters are cut off: "text/html; charset=UTF-8" gives "text/html". Without a
        // semicolon the whole value stays.
        std::string mime = contentType.substr(0, contentType.find(';'));
        while (!mime.empty() && mime.back() == ' ') mime.pop_back();
        Impl* self = this;
        if (listener != nullptr) {
            const bool show = listener->OnWebDataReceived(String(mime.c_str()), outcome.header);
            if ((self = Running(controlId, load)) == nullptr) {
                return;
            }
            // A listener that declines the data gets a canceled event, and the title and text of
            // the page before stay.
            if (!show) {
                self->EndLoad();
                self->Tell(&ILoadingListener::OnLoadingCanceled);
                return;
            }
        }
        // Must run before Finish. After a canceled challenge the outcome is a reference to
        // refusal, which the EndLoad in Finish empties.
        self->ShowBody(mime, outcome.body);
        self->Finish();
    }

    void ShowBody(const std::string& mime, const std::string& body)
    {
        // A missing type is treated as HTML, and the search inside the string also accepts
        // "application/xhtml+xml". Other text types are shown unparsed, and anything else gives an
        // empty page.
        if (mime.find("html") != std::string::npos || mime.empty()) {
            title = detail::HtmlText::Title(body);
            text = detail::HtmlText::Text(body);
        } else if (mime.rfind("text/", 0) == 0) {
            title.clear();
            text = body;
        } else {
            title.clear();
            text.clear();
        }
        // Comes after the new title and text are stored, so whatever reacts to the change
        // describes the new page.
        owner->MarkChanged();
        owner->RequestRedraw();
    }

    // Reports progress, then the title if there is one, then completion. The load still counts as
    // running during the first two, so a listener that stops it there gets no completed event.
    void Finish()
    {
        const std::uint64_t controlId = id;
        const std::uint64_t load = loadId;
        Impl* self = this;
        if (listener != nullptr) {
            listener->OnEstimatedProgress(PROGRESS_DONE);
            if ((self = Running(controlId, load)) == nullptr) {
                return;
            }
            // The listener is tested again because the progress callback may have removed or
            // replaced it.
            if (!self->title.empty() && self->listener != nullptr) {
                self->listener->OnPageTitleReceived(String(self->title.c_str()));
                if ((self = Running(controlId, load)) == nullptr) {
                    return;
                }
            }
        }
        // Cleared before the last event, so IsLoading is false when the listener hears of the
        // completion.
        self->EndLoad();
        self->Tell(&ILoadingListener::OnLoadingCompleted);
    }
};

Web::Web() : m_impl(std::make_unique<Impl>())
{
    m_impl->owner = this;
    m_impl->id = g_nextControlId++;
    LiveControls()[m_impl->id] = this;
}

Web::~Web()
{
    // From here on lookups by id give null, so steps and events still queued for this control do
    // nothing. A running load ends without an event.
    LiveControls().erase(m_impl->id);
}

result Web::Construct(const pal::graphics::Rectangle& rect)
{
    return SetBounds(rect);
}

result Web::LoadUrl(const String& url)
{
    if (url.IsEmpty()) {
        return E_INVALID_ARG;
    }
    // Only an empty address is refused here. The call returns before anything is fetched, and how
    // the load went reaches the listener later.
    m_impl->Begin(url.ToStdString(), "load", false, WEB_NAVIGATION_OTHER);
    return E_SUCCESS;
}

String Web::GetUrl() const { return String(m_impl->url.c_str()); }

String Web::GetTitle() const { return String(m_impl->title.c_str()); }

bool Web::IsLoading() const { return m_impl->loadId != 0; }

result Web::StopLoading()
{
    // With no load running this is a plain success that leaves no record and sends no event.
    if (m_impl->loadId != 0) {
        m_impl->Note("stop", m_impl->hopUrl);
        m_impl->CancelRunning();
    }
    return E_SUCCESS;
}

result Web::Reload()
{
    // The address of the last page received comes first. Before any page has arrived, the address
    // last asked for is used, so a failed first load can be tried again; with neither there is
    // nothing to reload.
    const std::string target = !m_impl->url.empty() ? m_impl->url : m_impl->requestedUrl;
    if (target.empty()) {
        return E_INVALID_STATE;
    }
    m_impl->Begin(target, "reload", false, WEB_NAVIGATION_RELOAD);
    return E_SUCCESS;
}

String* Web::EvaluateJavascriptN(const String& script)
{
    const std::string text = script.ToStdString();
    m_impl->Note("script", text);
    // No script is run here: the answer is looked up in WebTestState by the script's text, and a
    // script without one gives an empty string. The caller gets a new String in either case.
    const std::string answer = detail::WebTestState::GetInstance().AnswerScript(text).value_or(std::string());
    SetLastResult(E_SUCCESS);
    return new String(answer.c_str());
}

result Web::SetLoadingListener(ILoadingListener* pLoadingListener)
{
    m_impl->listener = pLoadingListener;
    return E_SUCCESS;
}

result Web::SetZoomLevel(float level)
{
    // Written as a negation so that NaN, for which every comparison is false, is refused along
    // with zero and negative levels.
    if (!(level > 0.0f)) {
        return E_INVALID_ARG;
    }
    m_impl->zoom = level;
    return E_SUCCESS;
}

float Web::GetZoomLevel() const { return m_impl->zoom; }

result Web::SetInputStyle(InputStyle style)
{
    m_impl->inputStyle = style;
    return E_SUCCESS;
}

InputStyle Web::GetInputStyle() const { return m_impl->inputStyle; }

result Web::ClearCache()
{
    m_impl->Note("clear-cache", "");
    return E_SUCCESS;
}

result Web::ClearCookie()
{
    m_impl->Note("clear-cookie", "");
    return E_SUCCESS;
}

void Web::Describe(pal::ui::detail::ViewNode& node) const
{
    node.kind = "Web";
    node.text = String(WebAccess::PageText(*this).c_str());
    node.textSize = 24;
    node.background = pal::graphics::Color(255, 255, 255, 255);
    // This is the page received, not the one on its way; while a load is still fetching, the old
    // address appears together with loading=true.
    node.Prop("url", m_impl->url);
    node.Prop("loading", IsLoading());
}

namespace detail {

Web* WebAccess::Find(std::uint64_t controlId)
{
    auto it = LiveControls().find(controlId);
    return it == LiveControls().end() ? nullptr : it->second;
}

Web* WebAccess::FindByName(const std::string& name)
{
    Web* found = nullptr;
    for (const auto& [id, web] : LiveControls()) {
        if (web->GetName().ToStdString() == name) {
            found = web;  // ids grow: the last match is the newest control
        }
    }
    return found;
}

void WebAccess::AnswerChallenge(std::uint64_t controlId, std::uint64_t loadId, bool accept, const String& userId,
                                const String& password)
{
    // Built now and captured by value, because the caller's strings may be gone when the posted
    // step runs.
    const std::string credentials = accept ? userId.ToStdString() + ":" + password.ToStdString() : std::string();
    // Answered from the loop: the challenge may be answered inside the callback that received it.
    pal::runtime::EventLoop::GetInstance().Post([controlId, loadId, accept, credentials] {
        // If the control was deleted or has moved on to another load, the answer is dropped.
        if (Web::Impl* impl = Web::Impl::Running(controlId, loadId)) {
            impl->Answer(accept, credentials);
        }
    });
}

void WebAccess::Navigate(Web& web, const std::string& url, WebNavigationType type)
{
    // Passing true lets the listener take the navigation over before anything is fetched, which
    // LoadUrl and Reload don't offer.
    web.m_impl->Begin(url, "navigate", true, type);
}

std::string WebAccess::PageText(const Web& web)
{
    const Web::Impl& impl = *web.m_impl;
    if (impl.title.empty()) {
        return impl.text;
    }
    // Title and text are joined by a newline only when both exist: "News" and "Hello" give two
    // lines, and either one alone stands without an empty line.
    return impl.text.empty() ? impl.title : impl.title + "\n" + impl.text;
}

}  // namespace detail

}  // namespace pal::web::controls
