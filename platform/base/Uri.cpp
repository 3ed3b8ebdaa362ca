/*
 * Splits a URI into scheme, authority, path, query and fragment, and joins them again. SetUri
 * fills a local Uri and moves it into this object only at the end, so a refused text changes
 * nothing. The flags record that a part was present even when it is empty, which lets ToString
 * give back the '?' of "a?". Percent escapes are left as they are.
 */
#include "pal/base/utility/Uri.h"

#include <string>

namespace pal::base::utility {

namespace {

bool IsAlpha(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool ValidScheme(const std::u16string& s)
{
    if (s.empty() || !IsAlpha(s[0])) return false;
    for (char16_t c : s)
        if (!IsAlpha(c) && !IsDigit(c) && c != u'+' && c != u'-' && c != u'.') return false;
    return true;
}

// Port text to number; empty text means none (-1). False when it is no port.
bool ParsePort(const std::u16string& s, int& port)
{
    if (s.empty()) {
        port = -1;
        return true;
    }
    int v = 0;
    for (char16_t c : s) {
        if (!IsDigit(c)) return false;
        v = v * 10 + (c - u'0');
        // Checking after each digit also keeps v from overflowing, however long the text is.
        if (v > 65535) return false;
    }
    port = v;
    return true;
}

}  // namespace

result Uri::SetUri(const String& text)
{
    const std::u16string& s = text.ToU16();
    // Blanks and control characters are refused anywhere in the text; characters beyond ASCII
    // pass.
    for (char16_t c : s)
        if (c <= 0x20 || c == 0x7F) return E_INVALID_ARG;

    Uri u;
    std::size_t rest = 0;
    // A scheme is what comes before the first ':' when no '/', '?' or '#' comes before that.
    const std::size_t colon = s.find(u':');
    // In "a/b:c" the slash comes first, so there is no scheme. "localhost:80" has the scheme
    // "localhost" and the path "80", because only "//" introduces a host.
    const std::size_t stop = s.find_first_of(u"/?#");
    if (colon != std::u16string::npos && (stop == std::u16string::npos || colon < stop)) {
        const std::u16string scheme = s.substr(0, colon);
        if (!ValidScheme(scheme)) return E_INVALID_ARG;
        u.m_scheme = String(scheme);
        rest = colon + 1;
    }
    std::size_t end = s.size();
    // The fragment is cut off first, since a '?' behind the '#' belongs to it and must not start a
    // query.
    const std::size_t hash = s.find(u'#', rest);
    if (hash != std::u16string::npos) {
        u.m_hasFragment = true;
        u.m_fragment = String(s.substr(hash + 1));
        end = hash;
    }
    const std::size_t question = s.find(u'?', rest);
    if (question != std::u16string::npos && question < end) {
        u.m_hasQuery = true;
        u.m_query = String(s.substr(question + 1, end - question - 1));
        end = question;
    }
    if (s.compare(rest, 2, u"//") == 0 && rest + 2 <= end) {
        u.m_hasAuthority = true;
        const std::size_t a = rest + 2;
        std::size_t slash = s.find(u'/', a);
        if (slash == std::u16string::npos || slash > end) slash = end;
        const std::u16string authority = s.substr(a, slash - a);
        u.m_authority = String(authority);
        std::size_t hostStart = 0;
        // The last '@' ends the user info, so an earlier one stays part of it.
        const std::size_t at = authority.rfind(u'@');
        if (at != std::u16string::npos) {
            u.m_userInfo = String(authority.substr(0, at));
            hostStart = at + 1;
        }
        const std::u16string hostPort = authority.substr(hostStart);
        std::size_t portColon = std::u16string::npos;
        // A bracketed host contains colons itself, so only one right behind ']' starts a port:
        // "[::1]:80" gives the host "[::1]", brackets included, and port 80.
        if (!hostPort.empty() && hostPort[0] == u'[') {
            const std::size_t close = hostPort.find(u']');
            if (close == std::u16string::npos) return E_INVALID_ARG;
            if (close + 1 < hostPort.size()) {
                if (hostPort[close + 1] != u':') return E_INVALID_ARG;
                portColon = close + 1;
            }
        } else {
            portColon = hostPort.rfind(u':');
        }
        const std::u16string host = portColon == std::u16string::npos ? hostPort : hostPort.substr(0, portColon);
        const std::u16string port = portColon == std::u16string::npos ? std::u16string() : hostPort.substr(portColon + 1);
        // "h:" has an empty port and is accepted as having none.
        if (!ParsePort(port, u.m_port)) return E_INVALID_ARG;
        u.m_host = String(host);
        rest = slash;
    }
    u.m_path = String(s.substr(rest, end - rest));
    *this = std::move(u);
    return E_SUCCESS;
}

String Uri::ToString() const
{
    String s;
    if (!m_scheme.IsEmpty()) {
        s.Append(m_scheme);
        s.Append(u':');
    }
    if (m_hasAuthority) {
        s.Append(String("//"));
        // The authority is written as it was read, not rebuilt from user info, host and port.
        s.Append(m_authority);
    }
    s.Append(m_path);
    if (m_hasQuery) {
        s.Append(u'?');
        s.Append(m_query);
    }
    if (m_hasFragment) {
        s.Append(u'#');
        s.Append(m_fragment);
    }
    return s;
}

bool Uri::Equals(const Object& other) const
{
    const auto* o = dynamic_cast<const Uri*>(&other);
    // Compares the rebuilt texts, so every part and its presence counts.
    return o != nullptr && o->ToString() == ToString();
}

}  // namespace pal::base::utility
