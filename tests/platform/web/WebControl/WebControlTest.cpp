// The web control against a loopback HTTPS server, the package's resources and canned pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pal/io/DeviceRoot.h"
#include "pal/net/NetTestHooks.h"
#include "pal/test/Clock.h"
#include "pal/test/TestDevice.h"
#include "pal/test/ui/Ui.h"
#include "pal/ui/controls/Form.h"
#include "pal/ui/controls/Frame.h"
#include "pal/web/controls/AuthenticationChallenge.h"
#include "pal/web/controls/Web.h"
#include "pal/web/controls/WebTestHooks.h"
#include "tls/LoopbackHttpsServer.h"
#include "tls/TestCertificateAuthority.h"

using namespace pal;
using namespace pal::web::controls;
using pal::base::String;
using tolvo::test::LoopbackHttpsServer;
using tolvo::test::TestCertificateAuthority;
using Reply = LoopbackHttpsServer::Reply;
using Events = std::vector<std::string>;

namespace {

// Records every event as text, and notes any event delivered inside a call on the control or
// inside another event.
class RecordingListener : public ILoadingListener {
public:
    Events events;
    // Nothing clears this once Note has set it, so one check at the end of a test covers all of
    // its loads.
    bool reentered = false;
    bool insideCall = false;
    std::function<bool(const std::string&)> takeNavigation;  // OnLoadingRequested's answer
    bool showData = true;
    // What happens to a challenge: nothing (dropped), or credentials.
    std::string user;
    std::string password;
    std::function<void(const std::string&)> after;  // runs after each event is noted

    // m_inEvent spans both the recording and the after hook, so an event raised from that hook
    // counts as nested. The nested event is still recorded; reentered alone tells that it came at
    // the wrong time.
    void Note(const std::string& event)
    {
        if (m_inEvent || insideCall) {
            reentered = true;
        }
        m_inEvent = true;
        events.push_back(event);
        if (after) {
            after(event);
        }
        m_inEvent = false;
    }
    // Only the last event decides, and "error:" is matched as a prefix because a number follows
    // it. An ending left over from an earlier load counts too, so the tests clear events before
    // they wait for the next one.
    bool Ended() const
    {
        if (events.empty()) return false;
        const std::string& last = events.back();
        return last == "completed" || last == "canceled" || last.rfind("error:", 0) == 0;
    }

    bool OnLoadingRequested(const String& url, WebNavigationType type) override
    {
        // Redirect hops stay plain, while a navigation made by the page shows its type, as in "
        // type=0" or " type=1".
        Note("requested:" + url.ToStdString() + (type == WEB_NAVIGATION_OTHER ? "" : " type=" + std::to_string(type)));
        // True means that the application takes the address over. With no function set, && gives
        // false without the call; calling an empty std::function would throw
        // std::bad_function_call.
        return takeNavigation && takeNavigation(url.ToStdString());
    }
    bool OnWebDataReceived(const String& mime, const pal::net::http::HttpHeader& header) override
    {
        bool hasLocation = false;
        for (const auto& field : header.Fields()) {
            // ORed over the fields so that a later one cannot undo a match. A redirect response
            // reported as data would carry the suffix " with Location" and break the expected
            // event lists.
            hasLocation = hasLocation || field.first.Equals(String("Location"), false);
        }
        Note("data:" + mime.ToStdString() + (hasLocation ? " with Location" : ""));
        return showData;
    }
    void OnLoadingStarted() override { Note("started"); }
    void OnLoadingCompleted() override { Note("completed"); }
    void OnLoadingCanceled() override { Note("canceled"); }
    void OnLoadingErrorOccurred(LoadingErrorType error, const String&) override
    {
        Note("error:" + std::to_string(error));
    }
    void OnPageTitleReceived(const String& title) override { Note("title:" + title.ToStdString()); }
    void OnEstimatedProgress(int progress) override { Note("progress:" + std::to_string(progress)); }
    bool OnHttpAuthenticationRequestedN(const String& host, const String& realm,
                                        AuthenticationChallenge* challenge) override
    {
        Note("auth:" + host.ToStdString() + "/" + realm.ToStdString());
        // Without a user the challenge is deleted unanswered, and the control then reports
        // "auth-canceled". With one it is answered, and the Cancel that follows must fail: a
        // challenge takes a single answer.
        if (!user.empty()) {
            EXPECT_EQ(E_SUCCESS, challenge->Process(String(user.c_str()), String(password.c_str())));
            EXPECT_EQ(E_INVALID_STATE, challenge->Cancel());
        }
        // The listener owns the challenge, so it is deleted on both paths, after its last use.
        delete challenge;
        return true;
    }
    void OnHttpAuthenticationCanceled() override { Note("auth-canceled"); }

private:
    bool m_inEvent = false;
};

// Serves body for every address under prefix, after delayMs of virtual time.
void Route(const std::string& prefix, const std::string& body, long long delayMs = 0)
{
    pal::test::WebCannedPage page;
    page.body = body;
    page.delayMs = delayMs;
    pal::test::RouteWebUrl(prefix, page);
}

// Builds the same text as OnLoadingErrorOccurred, so the two formats have to change together.
std::string Error(LoadingErrorType error) { return "error:" + std::to_string(error); }

Reply Page(const std::string& html, int status = 200)
{
    Reply reply;
    reply.status = status;
    reply.headers = {{"Content-Type", "text/html; charset=utf-8"}};
    reply.body = html;
    return reply;
}

// The location is sent as given, so a test can use an absolute URL or a path like "/b?step=2",
// which the control has to resolve against the current address.
Reply Redirect(const std::string& location)
{
    Reply reply;
    reply.status = 302;
    reply.reason = "Found";
    reply.headers = {{"Location", location}};
    return reply;
}

class WebControlTest : public ::testing::Test {
protected:
    WebControlTest()
    {
        pal::test::ui::EnsureWidgetApplication();
        m_device = std::make_unique<pal::test::TestDevice>();
        pal::test::ResetWebHooks();
    }
    ~WebControlTest() override
    {
        // The control goes first, while the device and the listener it points to still exist.
        m_web.reset();
        pal::test::ResetWebHooks();
        pal::test::SetTrustedCaBundle("");
        // ResourcePages points this static setting at a folder under the device's root, so it has
        // to be set back before another test runs.
        pal::io::DeviceRoot::SetResourceDir(TOLVO_RES_DIR);
        m_device.reset();
    }

    void SetUp() override
    {
        // These checks are not in the constructor because ASSERT macros work only in functions
        // returning void. A fatal failure here also keeps the test body from running.
        ASSERT_TRUE(m_ca.IsValid()) << m_ca.Error();
        m_certificate = m_ca.IssueServerCertificate("localhost");
        ASSERT_FALSE(m_certificate.certificatePath.empty()) << m_ca.Error();
        // Needed before any HTTPS load: the loopback servers' certificates are issued by this CA,
        // and one from another CA ends in WEB_INVALID_CERTIFICATE, as FailuresEndWithOneError
        // shows.
        pal::test::SetTrustedCaBundle(m_ca.CaCertificatePath());
        m_web = std::make_unique<Web>();
        ASSERT_EQ(E_SUCCESS, m_web->Construct(pal::graphics::Rectangle(0, 0, 480, 664)));
        m_web->SetName(String("IDC_WEB_TEST"));
        // The control gets a plain pointer to a member of the fixture. m_listener is declared
        // before m_web and so is destroyed after it.
        m_web->SetLoadingListener(&m_listener);
    }

    // Loads url and runs the loop until the load's last event.
    void Load(const std::string& url)
    {
        // Taken before the call so that an event delivered inside LoadUrl shows as a changed size;
        // insideCall makes Note flag the same event. Events have to come from the loop.
        const std::size_t before = m_listener.events.size();
        m_listener.insideCall = true;
        ASSERT_EQ(E_SUCCESS, m_web->LoadUrl(String(url.c_str())));
        m_listener.insideCall = false;
        EXPECT_TRUE(m_web->IsLoading());
        EXPECT_EQ(before, m_listener.events.size()) << "events inside LoadUrl";
        ASSERT_TRUE(pal::test::RunUntil([&] { return m_listener.Ended(); }, 10000)) << ::testing::PrintToString(m_listener.events);
        // Events may still be queued when Ended first holds, so the loop is drained before a test
        // compares the list, and a second ending would show up. A failed ASSERT leaves only Load;
        // the calling test goes on.
        ASSERT_TRUE(pal::test::RunUntilIdle());
    }

    std::vector<std::string> JournalOf(const std::string& action) const
    {
        std::vector<std::string> details;
        for (const auto& entry : pal::test::WebJournal()) {
            if (entry.action == action) details.push_back(entry.detail);
        }
        return details;
    }

    std::unique_ptr<pal::test::TestDevice> m_device;
    TestCertificateAuthority m_ca;
    TestCertificateAuthority::ServerCertificate m_certificate;
    RecordingListener m_listener;
    std::unique_ptr<Web> m_web;
};

}  // namespace

// Each hop of a redirect chain is offered before it is followed; only the final response is
// reported as data, and the control ends on the final address.
TEST_F(WebControlTest, RedirectChainReportsEachHopAndEndsAtTheFinalUrl)
{
    // The port is known only after Listen, so the handler captures base by reference and it is
    // filled in before the first load. Declared before server, it also outlives the handler.
    std::string base;
    LoopbackHttpsServer server(m_certificate, [&](const LoopbackHttpsServer::Request& r) {
        if (r.target == "/a") return Redirect("/b?step=2");
        if (r.target == "/b?step=2") return Redirect(base + "/c");
        // Exercises text extraction: the entity in the title is decoded, the markup inside the
        // script string must not appear, and the heading and paragraph give separate lines.
        if (r.target == "/c") return Page("<html><head><title>Final &amp; done</title><script>var x = '<p>no</p>';</script></head>"
                                          "<body><h1>Hello</h1><p>second&nbsp;line</p></body></html>");
        return Page("not found", 404);
    });
    ASSERT_TRUE(server.Listen());
    base = server.BaseUrl();

    Load(base + "/a");

    // The first address is not offered, since the application asked for it itself. The relative
    // location is reported already resolved, as base + "/b?step=2".
    const Events expected = {"started", "requested:" + base + "/b?step=2", "requested:" + base + "/c",
                             "data:text/html", "progress:100", "title:Final & done", "completed"};
    EXPECT_EQ(expected, m_listener.events);
    EXPECT_FALSE(m_listener.reentered);
    EXPECT_EQ(base + "/c", m_web->GetUrl().ToStdString());
    EXPECT_EQ("Final & done", m_web->GetTitle().ToStdString());
    EXPECT_FALSE(m_web->IsLoading());
    EXPECT_EQ("Final & done\nHello\nsecond line", pal::test::WebPageText(*m_web));
    // Two offered hops make three requests: /a, /b?step=2 and /c. The journal below lists the
    // targets of the redirects, not the addresses that sent them.
    ASSERT_EQ(3u, server.Requests().size());
    EXPECT_EQ((std::vector<std::string>{base + "/b?step=2", base + "/c"}), JournalOf("redirect"));
}

// A hop the application takes over is not requested; the load ends there.
TEST_F(WebControlTest, RefusedHopStopsTheLoad)
{
    std::string base;
    LoopbackHttpsServer server(m_certificate, [&](const LoopbackHttpsServer::Request& r) {
        if (r.target == "/login") return Redirect(base + "/done#access_token=abc");
        return Page("<p>must not load</p>");
    });
    ASSERT_TRUE(server.Listen());
    base = server.BaseUrl();
    // rfind with position 0 is a starts-with test, so the hop is taken whatever follows /done,
    // here a fragment.
    m_listener.takeNavigation = [&](const std::string& url) { return url.rfind(base + "/done", 0) == 0; };

    Load(base + "/login");

    // The fragment reaches the listener whole, so an application can read a token from the address
    // it takes over. Taking the hop ends the load as "canceled", not as an error.
    EXPECT_EQ((Events{"started", "requested:" + base + "/done#access_token=abc", "canceled"}), m_listener.events);
    EXPECT_EQ(1u, server.Requests().size());
    EXPECT_EQ("", m_web->GetUrl().ToStdString());
    EXPECT_FALSE(m_web->IsLoading());
    EXPECT_FALSE(m_listener.reentered);
}

// The application deletes the control from inside the hop it takes (its form goes away).
TEST_F(WebControlTest, ControlDeletedInsideItsCallbackHearsNothingMore)
{
    std::string base;
    LoopbackHttpsServer server(m_certificate, [&](const LoopbackHttpsServer::Request&) { return Redirect(base + "/next"); });
    ASSERT_TRUE(server.Listen());
    base = server.BaseUrl();
    // Runs inside OnLoadingRequested, so the control is destroyed while its own code is still on
    // the stack. Once the callback returns, it must touch neither its members nor the listener.
    m_listener.takeNavigation = [&](const std::string&) {
        m_web.reset();
        return true;
    };
    // Load is not used because it waits for an ending event, and a deleted control sends none; the
    // loop runs until the pointer is empty instead.
    ASSERT_EQ(E_SUCCESS, m_web->LoadUrl(String((base + "/start").c_str())));
    ASSERT_TRUE(pal::test::RunUntil([&] { return !m_web; }, 10000));
    ASSERT_TRUE(pal::test::RunUntilIdle());
    EXPECT_EQ((Events{"started", "requested:" + base + "/next"}), m_listener.events);
}

// Transport failures end the load with one error, after it started.
TEST_F(WebControlTest, FailuresEndWithOneError)
{
    // This CA is valid in itself but not in the trusted bundle. Its certificate names localhost
    // like the others, which leaves the issuer as the reason for the error.
    TestCertificateAuthority stranger("Unknown Test CA");
    ASSERT_TRUE(stranger.IsValid()) << stranger.Error();
    LoopbackHttpsServer untrusted(stranger.IssueServerCertificate("localhost"),
                                  [](const LoopbackHttpsServer::Request&) { return Page("<p>secret</p>"); });
    ASSERT_TRUE(untrusted.Listen());
    LoopbackHttpsServer dropping(m_certificate, [](const LoopbackHttpsServer::Request&) {
        Reply reply;
        reply.action = Reply::Action::Close;
        return reply;
    });
    ASSERT_TRUE(dropping.Listen());
    std::string loopBase;
    // Each answer leads back to /again, so only the control's own limit on redirects can end the
    // load.
    LoopbackHttpsServer looping(m_certificate, [&](const LoopbackHttpsServer::Request&) { return Redirect(loopBase + "/again"); });
    ASSERT_TRUE(looping.Listen());
    loopBase = looping.BaseUrl();

    struct Case {
        std::string url;
        std::string error;
    } cases[] = {
        {untrusted.BaseUrl() + "/", Error(WEB_INVALID_CERTIFICATE)},
        {dropping.BaseUrl() + "/", Error(WEB_NO_CONNECTION)},
        {loopBase + "/again", Error(WEB_REQUEST_MAX_EXCEEDED)},
        {"ftp://files.example/x", Error(WEB_BAD_URL)},
    };
    // One control serves all the cases, so clearing the events is what keeps Ended from seeing the
    // previous case's error.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        m_listener.events.clear();
        Load(c.url);
        // The minimum is "started" and the error. The looping case has "requested:" events in
        // between, which is why only both ends are compared.
        ASSERT_GE(m_listener.events.size(), 2u);
        EXPECT_EQ("started", m_listener.events.front());
        EXPECT_EQ(c.error, m_listener.events.back());
        for (const std::string& e : m_listener.events) {
            EXPECT_EQ(std::string::npos, e.find("data:")) << e;
        }
        EXPECT_FALSE(m_web->IsLoading());
        EXPECT_EQ("", m_web->GetUrl().ToStdString());
        EXPECT_FALSE(m_listener.reentered);
    }
    // The certificate is rejected during the TLS handshake, before a request is sent.
    EXPECT_TRUE(untrusted.Requests().empty());
    EXPECT_EQ(11u, looping.Requests().size());  // the first address and ten redirects
}

// Pages of the package: read from the device's resources, never from outside them.
TEST_F(WebControlTest, ResourcePages)
{
    const std::string folder = m_device->Root() + "/package";
    std::filesystem::create_directories(folder + "/maps");
    // The temporary stream is destroyed at the end of the statement, which closes the file before
    // a load reads it.
    std::ofstream(folder + "/maps/Map.html") << "<html><head><title>Map</title><style>p{color:red}</style></head>"
                                                "<body><div id=\"map\">Loading the map&#8230;</div></body></html>";
    std::ofstream(folder + "/notes.txt") << "plain <text>";
    pal::io::DeviceRoot::SetResourceDir(folder);

    // The first two cases load: the HTML loses its style block and its character reference becomes
    // the UTF-8 bytes E2 80 A6, while plain text keeps its angle brackets and has no title event.
    // A missing file, a path climbing out with ".." and a path not under Res all end alike, with
    // WEB_BAD_URL and no data.
    struct Case {
        std::string url;
        Events events;
        std::string text;
    } cases[] = {
        {"file:///Res/maps/Map.html", {"started", "data:text/html", "progress:100", "title:Map", "completed"},
         "Map\nLoading the map\xE2\x80\xA6"},
        {"file:///Res/notes.txt", {"started", "data:text/plain", "progress:100", "completed"}, "plain <text>"},
        {"file:///Res/missing.html", {"started", Error(WEB_BAD_URL)}, ""},
        {"file:///Res/../Home/Tolvo.sqlite", {"started", Error(WEB_BAD_URL)}, ""},
        {"file:///Home/Tolvo.sqlite", {"started", Error(WEB_BAD_URL)}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // A fresh control for each case, so that the empty text expected of a failed load cannot
        // be confused with a page left by the case before.
        m_web = std::make_unique<Web>();
        ASSERT_EQ(E_SUCCESS, m_web->Construct(pal::graphics::Rectangle(0, 0, 480, 664)));
        m_web->SetLoadingListener(&m_listener);
        m_listener.events.clear();
        Load(c.url);
        EXPECT_EQ(c.events, m_listener.events);
        EXPECT_EQ(c.text, pal::test::WebPageText(*m_web));
    }
}

// A canned page answers after its virtual delay; until then the control is loading.
TEST_F(WebControlTest, CannedPageArrivesAfterItsDelay)
{
    Route("http://canned.example/", "<title>Canned</title><p>body</p>", 500);
    Route("http://canned.example/deeper/", "<title>Deeper</title>");

    ASSERT_EQ(E_SUCCESS, m_web->LoadUrl(String("http://canned.example/page")));
    // Running the loop until idle does not move the virtual clock, so the answer is still 500 ms
    // away.
    ASSERT_TRUE(pal::test::RunUntilIdle());
    EXPECT_EQ((Events{"started"}), m_listener.events);
    // 499 and then 1 pin the boundary: nothing has arrived at 499, and at 500 the page is due.
    pal::test::AdvanceClock(499);
    EXPECT_TRUE(m_web->IsLoading());
    EXPECT_EQ(1u, m_listener.events.size());
    pal::test::AdvanceClock(1);
    ASSERT_TRUE(pal::test::RunUntilIdle());
    EXPECT_EQ((Events{"started", "data:text/html", "progress:100", "title:Canned", "completed"}), m_listener.events);
    EXPECT_EQ("http://canned.example/page", m_web->GetUrl().ToStdString());

    m_listener.events.clear();
    Load("http://canned.example/deeper/x");  // the longest prefix wins: no delay
    EXPECT_EQ("Deeper", m_web->GetTitle().ToStdString());

    // This prefix is longer than the one for the whole host, so the redirect comes without the 500
    // ms delay. Its relative location resolves to the same host and then matches the /deeper/
    // route.
    pal::test::WebCannedPage moved;
    moved.status = 302;
    moved.headers = {{"Location", "/deeper/y"}};
    pal::test::RouteWebUrl("http://canned.example/moved", moved);
    m_listener.events.clear();
    Load("http://canned.example/moved");
    EXPECT_EQ((Events{"started", "requested:http://canned.example/deeper/y", "data:text/html", "progress:100",
                      "title:Deeper", "completed"}),
              m_listener.events);
    EXPECT_EQ("http://canned.example/deeper/y", m_web->GetUrl().ToStdString());
}

// Stopping, or loading again while loading, cancels the running load exactly once.
TEST_F(WebControlTest, StopAndReplaceCancelTheRunningLoad)
{
    Route("http://slow.example/", "<title>Slow</title>", 1000);
    Route("http://fast.example/", "<title>Fast</title>");

    ASSERT_EQ(E_SUCCESS, m_web->LoadUrl(String("http://slow.example/1")));
    ASSERT_TRUE(pal::test::RunUntilIdle());
    // The "canceled" event has to come later from the loop, although IsLoading is already false
    // when StopLoading returns.
    m_listener.insideCall = true;
    ASSERT_EQ(E_SUCCESS, m_web->StopLoading());
    m_listener.insideCall = false;
    EXPECT_FALSE(m_web->IsLoading());
    ASSERT_TRUE(pal::test::RunUntilIdle());
    // 2000 is past the 1000 at which the stopped page was due, so a leftover answer would add
    // events here.
    pal::test::AdvanceClock(2000);
    ASSERT_TRUE(pal::test::RunUntilIdle());
    EXPECT_EQ((Events{"started", "canceled"}), m_listener.events);

    m_listener.events.clear();
    ASSERT_EQ(E_SUCCESS, m_web->LoadUrl(String("http://slow.example/2")));
    ASSERT_TRUE(pal::test::RunUntilIdle());
    // The list ends in "started", so the wait in Load does not end at once. The replaced load's
    // "canceled" can already satisfy it, and the final RunUntilIdle then brings in the rest of the
    // fast page.
    Load("http://fast.example/");
    pal::test::AdvanceClock(2000);
    ASSERT_TRUE(pal::test::RunUntilIdle());
    EXPECT_EQ((Events{"started", "canceled", "started", "data:text/html", "progress:100", "title:Fast", "completed"}),
              m_listener.events);
    EXPECT_EQ("http://fast.example/", m_web->GetUrl().ToStdString());
    EXPECT_FALSE(m_listener.reentered);

    m_listener.events.clear();
    // Relies on the cleared list: the old "completed" would otherwise end the wait before the
    // reload had begun.
    ASSERT_EQ(E_SUCCESS, m_web->Reload());
    ASSERT_TRUE(pal::test::RunUntil([&] { return m_listener.Ended(); }));
    EXPECT_EQ("completed", m_listener.events.back());
    EXPECT_EQ((std::vector<std::string>{"http://fast.example/"}), JournalOf("reload"));
}

// A navigation the page makes is offered first; taken over, nothing loads.
TEST_F(WebControlTest, PageNavigationIsOfferedFirst)
{
    Route("http://site.example/", "<title>Next</title>");
    m_listener.takeNavigation = [](const std::string& url) { return url.find("handled") != std::string::npos; };

    // Once taken over, the navigation leaves neither "started" nor "canceled", because no load had
    // begun.
    pal::test::NavigateWeb(*m_web, "http://site.example/handled");
    ASSERT_TRUE(pal::test::RunUntilIdle());
    EXPECT_EQ((Events{"requested:http://site.example/handled type=0"}), m_listener.events);
    EXPECT_FALSE(m_web->IsLoading());
    EXPECT_EQ("", m_web->GetUrl().ToStdString());

    m_listener.events.clear();
    // The offer comes before "started" here, whereas a redirect's offer comes after it: this load
    // begins only when the listener has let the navigation through.
    pal::test::NavigateWeb(*m_web, "http://site.example/next", WEB_NAVIGATION_FORM_SUBMITTED);
    ASSERT_TRUE(pal::test::RunUntil([&] { return m_listener.Ended(); }));
    EXPECT_EQ((Events{"requested:http://site.example/next type=1", "started", "data:text/html", "progress:100",
                      "title:Next", "completed"}),
              m_listener.events);
    EXPECT_EQ("http://site.example/next", m_web->GetUrl().ToStdString());
}

// A page the application declines is not shown.
TEST_F(WebControlTest, DeclinedDataIsNotShown)
{
    Route("http://site.example/", "<title>Nope</title><p>text</p>");
    // OnWebDataReceived now returns false, which ends the load as "canceled" right after the data
    // event, with no progress or title.
    m_listener.showData = false;
    Load("http://site.example/");
    EXPECT_EQ((Events{"started", "data:text/html", "canceled"}), m_listener.events);
    EXPECT_EQ("", pal::test::WebPageText(*m_web));
}

// A server asking for credentials: a dropped challenge shows the refusal page, credentials given
// are sent with the request again.
TEST_F(WebControlTest, AuthenticationChallenge)
{
    LoopbackHttpsServer server(m_certificate, [](const LoopbackHttpsServer::Request& r) {
        if (r.Header("Authorization") == "Basic dXNlcjpww6Q=") return Page("<title>Inside</title>");
        Reply reply = Page("<title>Refused</title>", 401);
        reply.reason = "Unauthorized";
        reply.headers.emplace_back("WWW-Authenticate", "Basic realm=\"Members\"");
        return reply;
    });
    ASSERT_TRUE(server.Listen());

    Load(server.BaseUrl() + "/private");
    // An unanswered challenge is not an error: the body of the 401 response is shown like any page
    // and the load completes.
    EXPECT_EQ((Events{"started", "auth:localhost/Members", "auth-canceled", "data:text/html", "progress:100",
                      "title:Refused", "completed"}),
              m_listener.events);

    m_listener.events.clear();
    m_listener.user = "user";
    // The last character takes two bytes in UTF-8, so the header the server compares also depends
    // on how text outside ASCII is encoded.
    m_listener.password = "p\xC3\xA4";
    Load(server.BaseUrl() + "/private");
    // When credentials follow, the 401 response is not reported as data; only the answer to the
    // repeated request is.
    EXPECT_EQ((Events{"started", "auth:localhost/Members", "data:text/html", "progress:100", "title:Inside",
                      "completed"}),
              m_listener.events);
    EXPECT_FALSE(m_listener.reentered);
    EXPECT_EQ(3u, server.Requests().size());  // one refused, then refused and answered with the credentials
}

// Credentials given to one server go with redirects to that server only: a redirect to another
// server (here another port) is requested without them.
TEST_F(WebControlTest, CredentialsStayWithTheServerTheyWereGivenTo)
{
    // Both servers use the same certificate for localhost, so only the port tells them apart.
    LoopbackHttpsServer other(m_certificate, [](const LoopbackHttpsServer::Request&) { return Page("<title>Other</title>"); });
    ASSERT_TRUE(other.Listen());
    const std::string otherBase = other.BaseUrl();
    LoopbackHttpsServer server(m_certificate, [&](const LoopbackHttpsServer::Request& r) {
        // Every request is checked, so reaching /landing proves that the header also went with the
        // redirect to /inside, not just with the repeated /private.
        if (r.Header("Authorization") != "Basic dXNlcjpww6Q=") {
            Reply reply = Page("<title>Refused</title>", 401);
            reply.headers.emplace_back("WWW-Authenticate", "Basic realm=\"Members\"");
            return reply;
        }
        if (r.target == "/private") return Redirect("/inside");
        if (r.target == "/inside") return Redirect(otherBase + "/landing");
        return Page("not found", 404);
    });
    ASSERT_TRUE(server.Listen());
    m_listener.user = "user";
    m_listener.password = "p\xC3\xA4";

    Load(server.BaseUrl() + "/private");

    EXPECT_EQ("Other", m_web->GetTitle().ToStdString());
    ASSERT_EQ(3u, server.Requests().size());  // refused, then /private and /inside with the credentials
    EXPECT_EQ("/inside", server.Requests()[2].target);
    ASSERT_EQ(1u, other.Requests().size());
    EXPECT_FALSE(other.Requests()[0].HasHeader("Authorization"));
}

// No script engine: answers come from the handler table, else an empty string; every script is
// journaled.
TEST_F(WebControlTest, ScriptsAnswerFromTheHandlerTable)
{
    // The handler gets the full script, so it can read the arguments itself.
    pal::test::SetWebScriptHandler("codeLatLng(", [](const std::string& script) { return "at " + script; });
    // The caller owns the returned string; unique_ptr frees it, and the reset below frees the
    // first answer.
    std::unique_ptr<String> answer(m_web->EvaluateJavascriptN(String("codeLatLng(60.1699, 24.9384)")));
    ASSERT_TRUE(answer);
    EXPECT_EQ("at codeLatLng(60.1699, 24.9384)", answer->ToStdString());
    answer.reset(m_web->EvaluateJavascriptN(String("other()")));
    // A script without a handler still gives a string object, so null is a failure here.
    ASSERT_TRUE(answer);
    EXPECT_EQ("", answer->ToStdString());
    EXPECT_EQ((std::vector<std::string>{"codeLatLng(60.1699, 24.9384)", "other()"}), JournalOf("script"));
    EXPECT_TRUE(m_listener.events.empty());
}

// A layout's "Web" element becomes a web control found by name; the screen shows its page.
TEST_F(WebControlTest, LayoutBuildsTheControlAndTheScreenShowsThePage)
{
    pal::io::DeviceRoot::SetResourceDir(TOLVO_RES_DIR);
    Route("https://policy.example/", "<title>Privacy</title><p>We keep nothing.</p>");

    pal::ui::controls::Frame frame;
    auto* form = new pal::ui::controls::Form();
    ASSERT_EQ(E_SUCCESS, form->Construct("PRIVACY_FORM"));
    ASSERT_EQ(E_SUCCESS, frame.AddControl(*form));
    ASSERT_EQ(E_SUCCESS, frame.SetCurrentForm(*form));
    // dynamic_cast gives null both for a missing child and for one of another type, so one check
    // covers both.
    auto* web = dynamic_cast<Web*>(form->GetControl(String("IDC_WEB")));
    ASSERT_NE(nullptr, web);
    // The fixture's own control is alive as well, under the name IDC_WEB_TEST, so the lookup has
    // to tell the two apart.
    EXPECT_EQ(web, pal::test::FindWeb("IDC_WEB"));
    RecordingListener listener;
    web->SetLoadingListener(&listener);
    ASSERT_EQ(E_SUCCESS, web->LoadUrl(String("https://policy.example/privacypolicy_m.html")));
    ASSERT_TRUE(pal::test::RunUntil([&] { return listener.Ended(); }));
    form->Draw();
    form->Show();
    const std::string snapshot = pal::test::ui::Ui::Snapshot();
    EXPECT_NE(std::string::npos, snapshot.find("Web")) << snapshot;
    EXPECT_NE(std::string::npos, snapshot.find("We keep nothing.")) << snapshot;
    const std::string png = m_device->Root() + "/screen.png";
    EXPECT_TRUE(pal::test::ui::Ui::Png(png));
    // Shows that an image was written, not what is in it. file_size throws if the file does not
    // exist.
    EXPECT_GT(std::filesystem::file_size(png), 0u);
}
