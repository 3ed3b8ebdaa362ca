/*
 * Keeps header fields as name and value pairs in the order they were added, where a name may occur
 * several times. AddField checks text on the way in, so GetRawHeaderN can join the pairs without
 * escaping. Lookups ignore the case of names, and the methods ending in N return new objects that
 * the caller must delete.
 */
#include "pal/net/http/HttpHeader.h"

#include <new>

#include "pal/base/collection/ArrayList.h"

namespace pal::net::http {

using pal::base::String;

namespace {

// A line break inside a name or value would start a new line in the raw header, so it is refused,
// as is a zero character.
bool IsSafeFieldText(const String& text)
{
    for (char16_t c : text.ToU16()) {
        if (c == u'\r' || c == u'\n' || c == 0) return false;
    }
    return true;
}

// Walks copies of a field's values and owns them.
class FieldValueEnumerator : public pal::base::collection::IEnumerator {
public:
    explicit FieldValueEnumerator(std::vector<String> values) : m_values(std::move(values)) {}

    result MoveNext() override
    {
        // With two values the index goes 0, 1, then 2 with E_OUT_OF_RANGE, and stays there, so
        // GetCurrent fails until Reset and one more MoveNext.
        if (m_index + 1 >= static_cast<int>(m_values.size())) {
            m_index = static_cast<int>(m_values.size());
            return E_OUT_OF_RANGE;
        }
        ++m_index;
        return E_SUCCESS;
    }

    pal::base::Object* GetCurrent() const override
    {
        if (m_index < 0 || m_index >= static_cast<int>(m_values.size())) {
            SetLastResult(E_OUT_OF_RANGE);
            return nullptr;
        }
        SetLastResult(E_SUCCESS);
        // Points into the enumerator's own vector: the caller must not delete it or use it after
        // the enumerator is gone.
        return const_cast<String*>(&m_values[static_cast<std::size_t>(m_index)]);
    }

    result Reset() override
    {
        m_index = -1;
        return E_SUCCESS;
    }

private:
    std::vector<String> m_values;
    int m_index = -1;
};

}  // namespace

result HttpHeader::AddField(const String& fieldName, const String& fieldValue)
{
    // Runs before trimming, so a name ending in a line break is refused and not quietly repaired.
    if (fieldName.IsEmpty() || !IsSafeFieldText(fieldName) || !IsSafeFieldText(fieldValue)) return E_INVALID_ARG;
    String trimmed(fieldName);
    trimmed.Trim();
    if (trimmed.IsEmpty() || trimmed.Contains(String(":"))) return E_INVALID_ARG;
    m_fields.emplace_back(trimmed, fieldValue);
    return E_SUCCESS;
}

result HttpHeader::RemoveField(const String& fieldName)
{
    const std::size_t before = m_fields.size();
    std::erase_if(m_fields, [&](const auto& f) { return f.first.Equals(fieldName, false); });
    return m_fields.size() == before ? E_OBJ_NOT_FOUND : E_SUCCESS;
}

pal::base::collection::IList* HttpHeader::GetFieldNamesN() const
{
    auto* list = new (std::nothrow) pal::base::collection::ArrayList();
    if (list == nullptr) {
        SetLastResult(E_OUT_OF_MEMORY);
        return nullptr;
    }
    for (const auto& field : m_fields) {
        bool seen = false;
        for (int i = 0; i < list->GetCount() && !seen; ++i) {
            // Names differing only in case count as one and the first spelling wins: Accept, then
            // ACCEPT, lists Accept.
            seen = static_cast<String*>(list->GetAt(i))->Equals(field.first, false);
        }
        if (!seen) (void)list->Add(new String(field.first));
    }
    SetLastResult(E_SUCCESS);
    return list;
}

pal::base::collection::IEnumerator* HttpHeader::GetFieldValuesN(const String& fieldName) const
{
    std::vector<String> values;
    for (const auto& field : m_fields) {
        if (field.first.Equals(fieldName, false)) values.push_back(field.second);
    }
    if (values.empty()) {
        SetLastResult(E_OBJ_NOT_FOUND);
        return nullptr;
    }
    auto* e = new (std::nothrow) FieldValueEnumerator(std::move(values));
    SetLastResult(e != nullptr ? E_SUCCESS : E_OUT_OF_MEMORY);
    return e;
}

String* HttpHeader::GetRawHeaderN() const
{
    auto* raw = new (std::nothrow) String();
    if (raw == nullptr) {
        SetLastResult(E_OUT_OF_MEMORY);
        return nullptr;
    }
    // The empty line that ends a header block is not added.
    for (const auto& field : m_fields) {
        raw->Append(field.first);
        raw->Append(": ");
        raw->Append(field.second);
        raw->Append("\r\n");
    }
    SetLastResult(E_SUCCESS);
    return raw;
}

}  // namespace pal::net::http
