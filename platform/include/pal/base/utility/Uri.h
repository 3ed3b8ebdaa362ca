#pragma once
// A URI split into its parts: scheme ":" "//" authority (userinfo "@" host ":" port) path "?" query
// "#" fragment. Parts are kept as written: percent-escapes are neither decoded nor normalised.
// SetUri refuses (E_INVALID_ARG, value unchanged) text with blanks or control characters, a bad scheme
// or a port that is not a number up to 65535.
#include "pal/base/Object.h"
#include "pal/base/String.h"

namespace pal::base::utility {

class Uri : public Object {
public:
    Uri() = default;
    Uri(const Uri&) = default;
    Uri& operator=(const Uri&) = default;
    ~Uri() override = default;

    result SetUri(const String& text);
    void Clear() { *this = Uri(); }

    String GetScheme() const { return m_scheme; }
    String GetAuthority() const { return m_authority; }
    String GetUserInfo() const { return m_userInfo; }
    String GetHost() const { return m_host; }  // an IPv6 address keeps its brackets
    int GetPort() const { return m_port; }     // -1 when the URI names none
    String GetPath() const { return m_path; }
    String GetQuery() const { return m_query; }
    String GetFragment() const { return m_fragment; }
    bool IsAbsolute() const { return !m_scheme.IsEmpty(); }
    bool HasAuthority() const { return m_hasAuthority; }

    // The URI as text, rebuilt from its parts (the same text SetUri was given).
    String ToString() const;
    bool Equals(const Object& other) const override;
    int GetHashCode() const override { return ToString().GetHashCode(); }

private:
    String m_scheme;
    String m_authority;
    String m_userInfo;
    String m_host;
    int m_port = -1;
    String m_path;
    String m_query;
    String m_fragment;
    bool m_hasAuthority = false;
    bool m_hasQuery = false;
    bool m_hasFragment = false;
};

}  // namespace pal::base::utility
