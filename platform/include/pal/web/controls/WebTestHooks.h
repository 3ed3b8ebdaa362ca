#pragma once
// Test hooks of the web control (never used by the client). Routes, script handlers and the
// journal are process-wide: reset them with ResetWebHooks in each test.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "pal/web/controls/WebTypes.h"

namespace pal::web::controls { class Web; }

namespace pal::test {

// A page served in place of the network for every address that starts with a routed prefix (the
// longest prefix wins). Without a Content-Type header it is "text/html". The answer comes after
// delayMs of virtual time (0: at once, from the loop).
struct WebCannedPage {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    long long delayMs = 0;
};
void RouteWebUrl(const std::string& urlPrefix, const WebCannedPage& page);
void ClearWebRoutes();

// EvaluateJavascriptN answers a script that starts with the prefix (the longest wins) with what
// the handler returns for the whole script.
using WebScriptHandler = std::function<std::string(const std::string& script)>;
void SetWebScriptHandler(const std::string& scriptPrefix, WebScriptHandler handler);
void ClearWebScriptHandlers();

// What web controls were asked to do, in order. action: "load", "reload", "navigate",
// "redirect", "auth" (an address fetched: each request the control makes, with the address as
// detail), "stop", "script" (the script as detail), "clear-cache", "clear-cookie".
struct WebJournalEntry {
    std::string control;  // the control's name
    std::string action;
    std::string detail;
};
std::vector<WebJournalEntry> WebJournal();
void ClearWebJournal();

// The live web control with this name (the newest one when several), or null.
pal::web::controls::Web* FindWeb(const std::string& name);
// The page moves by itself, as when the user follows a link or the page's script changes the
// address: the address is offered to OnLoadingRequested first (from the loop) and loaded when the
// listener lets it.
void NavigateWeb(pal::web::controls::Web& web, const std::string& url,
                 pal::web::controls::WebNavigationType type = pal::web::controls::WEB_NAVIGATION_LINK_CLICKED);
// The text the control shows (title, then the page's text), UTF-8.
std::string WebPageText(const pal::web::controls::Web& web);

// Routes, script handlers and the journal emptied.
void ResetWebHooks();

}  // namespace pal::test
