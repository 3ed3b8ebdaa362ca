/*
 * Forwards a test's calls to where the state lives: routes, script handlers and the journal in the
 * WebTestState singleton, the controls themselves behind WebAccess. Nothing is kept here, so what
 * one test sets stays in force until it is cleared.
 */
#include "pal/web/controls/WebTestHooks.h"

#include "WebAccess_p.h"
#include "WebTestState_p.h"

namespace pal::test {

using pal::web::controls::detail::WebAccess;
using pal::web::controls::detail::WebTestState;

void RouteWebUrl(const std::string& urlPrefix, const WebCannedPage& page)
{
    WebTestState::GetInstance().Route(urlPrefix, page);
}

void ClearWebRoutes() { WebTestState::GetInstance().ClearRoutes(); }

void SetWebScriptHandler(const std::string& scriptPrefix, WebScriptHandler handler)
{
    WebTestState::GetInstance().SetScriptHandler(scriptPrefix, std::move(handler));
}

void ClearWebScriptHandlers() { WebTestState::GetInstance().ClearScriptHandlers(); }

// Returns a copy, which stays valid after the journal is cleared or grows.
std::vector<WebJournalEntry> WebJournal() { return WebTestState::GetInstance().Journal(); }

void ClearWebJournal() { WebTestState::GetInstance().ClearJournal(); }

pal::web::controls::Web* FindWeb(const std::string& name) { return WebAccess::FindByName(name); }

void NavigateWeb(pal::web::controls::Web& web, const std::string& url, pal::web::controls::WebNavigationType type)
{
    WebAccess::Navigate(web, url, type);
}

std::string WebPageText(const pal::web::controls::Web& web) { return WebAccess::PageText(web); }

// Empties the three stores only; live controls keep their current pages.
void ResetWebHooks()
{
    ClearWebRoutes();
    ClearWebScriptHandlers();
    ClearWebJournal();
}

}  // namespace pal::test
