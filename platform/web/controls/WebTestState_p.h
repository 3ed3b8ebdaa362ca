/*
 * Keeps, in one process-wide instance, what tests feed to web controls and what is noted for them.
 * WebFetch consults FindRoute before it reads a file or opens a session, and AnswerScript runs the
 * handler that matches a script. Nothing here takes a lock, so calls must not overlap across
 * threads.
 */
#pragma once
// The web control's test state: canned routes, script handlers, the journal. Empty in the client.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pal/web/controls/WebTestHooks.h"

namespace pal::web::controls::detail {

class WebTestState {
public:
    static WebTestState& GetInstance();

    // Setting the same prefix again replaces the earlier page.
    void Route(const std::string& prefix, const pal::test::WebCannedPage& page) { m_routes[prefix] = page; }
    void ClearRoutes() { m_routes.clear(); }
    // The route with the longest prefix of url.
    std::optional<pal::test::WebCannedPage> FindRoute(const std::string& url) const;

    void SetScriptHandler(const std::string& prefix, pal::test::WebScriptHandler handler)
    {
        m_scripts[prefix] = std::move(handler);
    }
    void ClearScriptHandlers() { m_scripts.clear(); }
    std::optional<std::string> AnswerScript(const std::string& script) const;

    void Note(const std::string& control, const std::string& action, const std::string& detail)
    {
        m_journal.push_back({control, action, detail});
    }
    // Refers to the live vector: a later Note may invalidate its iterators, so copy it to keep a
    // snapshot.
    const std::vector<pal::test::WebJournalEntry>& Journal() const { return m_journal; }
    void ClearJournal() { m_journal.clear(); }

private:
    std::map<std::string, pal::test::WebCannedPage> m_routes;
    std::map<std::string, pal::test::WebScriptHandler> m_scripts;
    std::vector<pal::test::WebJournalEntry> m_journal;
};

}  // namespace pal::web::controls::detail
