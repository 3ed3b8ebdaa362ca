/*
 * Looks up canned pages and script handlers by the longest registered prefix, so a specific entry
 * wins over a general one.
 */
#include "WebTestState_p.h"

namespace pal::web::controls::detail {

namespace {

// The entry whose key is the longest prefix of text.
template <typename Map>
typename Map::const_iterator LongestPrefix(const Map& map, const std::string& text)
{
    auto best = map.end();
    for (auto it = map.begin(); it != map.end(); ++it) {
        // With keys "ab" and "abc", the text "abcd" matches both and the longer "abc" is kept. An
        // empty key matches any text but loses to every other match.
        if (text.compare(0, it->first.size(), it->first) == 0 &&
            (best == map.end() || it->first.size() > best->first.size())) {
            best = it;
        }
    }
    return best;
}

}  // namespace

WebTestState& WebTestState::GetInstance()
{
    static WebTestState state;
    return state;
}

std::optional<pal::test::WebCannedPage> WebTestState::FindRoute(const std::string& url) const
{
    auto it = LongestPrefix(m_routes, url);
    if (it == m_routes.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::optional<std::string> WebTestState::AnswerScript(const std::string& script) const
{
    auto it = LongestPrefix(m_scripts, script);
    // An empty handler counts as no answer; calling it would throw.
    if (it == m_scripts.end() || !it->second) {
        return std::nullopt;
    }
    return it->second(script);
}

}  // namespace pal::web::controls::detail
