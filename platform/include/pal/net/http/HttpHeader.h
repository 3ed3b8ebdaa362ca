#pragma once
// HTTP header fields in the order added. Names compare without regard to letter case; a name may
// carry several values.
#include <utility>
#include <vector>

#include "pal/base/Object.h"
#include "pal/base/String.h"
#include "pal/base/collection/IEnumerator.h"
#include "pal/base/collection/IList.h"

namespace pal::net::http {

class HttpHeader : public pal::base::Object {
public:
    HttpHeader() = default;
    HttpHeader(const HttpHeader&) = default;
    HttpHeader& operator=(const HttpHeader&) = default;
    ~HttpHeader() override = default;

    // E_INVALID_ARG for an empty name, or a name or value holding CR, LF or NUL (they would
    // split the header).
    result AddField(const pal::base::String& fieldName, const pal::base::String& fieldValue);
    // Removes every value of the name; E_OBJ_NOT_FOUND when there is none.
    result RemoveField(const pal::base::String& fieldName);
    void RemoveAll() { m_fields.clear(); }

    // A new list of the distinct names (String*, first spelling, in order). The caller owns the
    // list and its strings: delete it after RemoveAll(true).
    pal::base::collection::IList* GetFieldNamesN() const;
    // A new enumerator over copies of the name's values (String*) that owns them; null with
    // E_OBJ_NOT_FOUND when the name is absent.
    pal::base::collection::IEnumerator* GetFieldValuesN(const pal::base::String& fieldName) const;
    // "Name: value\r\n" for every field, in order; a new string the caller owns.
    pal::base::String* GetRawHeaderN() const;

    int GetFieldCount() const { return static_cast<int>(m_fields.size()); }
    const std::vector<std::pair<pal::base::String, pal::base::String>>& Fields() const { return m_fields; }

private:
    std::vector<std::pair<pal::base::String, pal::base::String>> m_fields;
};

}  // namespace pal::net::http
