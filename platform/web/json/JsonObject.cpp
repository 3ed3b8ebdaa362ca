/*
 * Stores each member in m_members, which keeps the order of adding, and its UTF-16 key in m_index,
 * which gives the position in that vector so that lookups need no scan. A change of positions must
 * reach both. The object owns a private copy of each key, while values are the caller's own
 * pointers, deleted by the destructor if still present. The typed GetValue overloads pass through
 * detail::Lookup to the untyped one.
 */
#include "pal/web/json/JsonObject.h"

#include <new>

#include "JsonTyped_p.h"
#include "pal/base/collection/ArrayList.h"
#include "pal/web/json/JsonArray.h"
#include "pal/web/json/JsonBool.h"
#include "pal/web/json/JsonNumber.h"
#include "pal/web/json/JsonString.h"

namespace pal::web::json {

using pal::base::String;

JsonObject::~JsonObject()
{
    RemoveAll(true);
}

int JsonObject::Find(const String& key) const
{
    const auto it = m_index.find(key.ToU16());
    // -1 means not found, so callers test the sign before using the result as a position.
    return it == m_index.end() ? -1 : static_cast<int>(it->second);
}

void JsonObject::RebuildIndex()
{
    // Erasing a member moves the later ones down, which makes their stored positions stale: with
    // position 1 of 4 removed, the old 2 and 3 become 1 and 2.
    m_index.clear();
    for (std::size_t i = 0; i < m_members.size(); ++i) m_index.emplace(m_members[i].key->ToU16(), i);
}

result JsonObject::Add(const String* key, IJsonValue* value)
{
    if (key == nullptr || value == nullptr) return E_INVALID_ARG;
    // A duplicate key is refused and the value stays with the caller; replacing is left to
    // SetValue.
    if (Find(*key) >= 0) return E_ALREADY_EXIST;
    auto* copy = new (std::nothrow) String(*key);
    if (copy == nullptr) return E_OUT_OF_MEMORY;
    m_members.push_back(Member{copy, value});
    // The new member is the last one, so its position is the size minus one: 0 for the first.
    m_index.emplace(copy->ToU16(), m_members.size() - 1);
    return E_SUCCESS;
}

result JsonObject::SetValue(const String* key, IJsonValue* value, bool deallocate)
{
    if (key == nullptr || value == nullptr) return E_INVALID_ARG;
    const int i = Find(*key);
    if (i < 0) return E_OBJ_NOT_FOUND;
    Member& m = m_members[static_cast<std::size_t>(i)];
    // Setting the value already held must not delete it, or the member would be left with a
    // dangling pointer.
    if (m.value == value) return E_SUCCESS;
    if (deallocate) delete m.value;
    m.value = value;
    return E_SUCCESS;
}

result JsonObject::GetValue(const String* key, IJsonValue*& out) const
{
    out = nullptr;
    if (key == nullptr) return E_INVALID_ARG;
    const int i = Find(*key);
    if (i < 0) return E_OBJ_NOT_FOUND;
    out = m_members[static_cast<std::size_t>(i)].value;
    return E_SUCCESS;
}

result JsonObject::GetValue(const String* key, JsonString*& out) const
{
    return detail::Lookup(*this, key, JSON_TYPE_STRING, out);
}

result JsonObject::GetValue(const String* key, JsonNumber*& out) const
{
    return detail::Lookup(*this, key, JSON_TYPE_NUMBER, out);
}

result JsonObject::GetValue(const String* key, JsonBool*& out) const
{
    return detail::Lookup(*this, key, JSON_TYPE_BOOL, out);
}

result JsonObject::GetValue(const String* key, JsonObject*& out) const
{
    return detail::Lookup(*this, key, JSON_TYPE_OBJECT, out);
}

result JsonObject::GetValue(const String* key, JsonArray*& out) const
{
    return detail::Lookup(*this, key, JSON_TYPE_ARRAY, out);
}

bool JsonObject::ContainsKey(const String* key) const
{
    return key != nullptr && Find(*key) >= 0;
}

result JsonObject::ContainsKey(const String* key, bool& out) const
{
    out = false;
    if (key == nullptr) return E_INVALID_ARG;
    out = Find(*key) >= 0;
    return E_SUCCESS;
}

pal::base::collection::IList* JsonObject::GetKeysN() const
{
    auto* list = new (std::nothrow) pal::base::collection::ArrayList();
    // The capacity is at least 1 even for an empty object. A failed allocation shares this branch,
    // since deleting null does nothing.
    if (list == nullptr || IsFailed(list->Construct(GetCount() > 0 ? GetCount() : 1))) {
        delete list;
        SetLastResult(E_OUT_OF_MEMORY);
        return nullptr;
    }
    for (const Member& m : m_members) {
        // The list receives the member's own key pointer, not a copy, so the entry is usable only
        // as long as the member exists.
        const result r = list->Add(m.key);
        if (IsFailed(r)) {
            delete list;
            SetLastResult(r);
            return nullptr;
        }
    }
    SetLastResult(E_SUCCESS);
    return list;
}

result JsonObject::GetKeyAt(int index, const String*& key) const
{
    key = nullptr;
    if (index < 0 || index >= GetCount()) return E_OUT_OF_RANGE;
    key = m_members[static_cast<std::size_t>(index)].key;
    return E_SUCCESS;
}

result JsonObject::GetValueAt(int index, IJsonValue*& out) const
{
    out = nullptr;
    if (index < 0 || index >= GetCount()) return E_OUT_OF_RANGE;
    out = m_members[static_cast<std::size_t>(index)].value;
    return E_SUCCESS;
}

result JsonObject::Remove(const String* key, bool deallocate)
{
    if (key == nullptr) return E_INVALID_ARG;
    const int i = Find(*key);
    if (i < 0) return E_OBJ_NOT_FOUND;
    // Copied out first, because erase destroys the slot that holds both pointers.
    const Member m = m_members[static_cast<std::size_t>(i)];
    m_members.erase(m_members.begin() + i);
    RebuildIndex();
    // key may be this very string, obtained from GetKeyAt, so it must not be read from here on.
    delete m.key;
    if (deallocate) delete m.value;
    return E_SUCCESS;
}

void JsonObject::RemoveAll(bool deallocate)
{
    std::vector<Member> members;
    members.swap(m_members);
    m_index.clear();
    for (const Member& m : members) {
        delete m.key;
        if (deallocate) delete m.value;
    }
}

}  // namespace pal::web::json
