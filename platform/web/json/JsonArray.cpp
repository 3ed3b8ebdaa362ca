/*
 * Keeps JSON values as raw pointers in a vector and answers a null value or a bad index with a
 * result code. Add and InsertAt store the caller's pointer itself, and the destructor deletes
 * whatever is still held, so a value must sit in one container only. The typed GetAt overloads go
 * through detail::Lookup, which calls the untyped GetAt and then checks the value's type.
 */
#include "pal/web/json/JsonArray.h"

#include "JsonTyped_p.h"
#include "pal/web/json/JsonBool.h"
#include "pal/web/json/JsonNumber.h"
#include "pal/web/json/JsonObject.h"
#include "pal/web/json/JsonString.h"

namespace pal::web::json {

JsonArray::~JsonArray()
{
    RemoveAll(true);
}

result JsonArray::Add(IJsonValue* value)
{
    if (value == nullptr) return E_INVALID_ARG;
    m_items.push_back(value);
    return E_SUCCESS;
}

result JsonArray::InsertAt(IJsonValue* value, int index)
{
    if (value == nullptr) return E_INVALID_ARG;
    // index may equal the count, which appends: with 3 items, 0 to 3 are accepted.
    if (index < 0 || index > GetCount()) return E_OUT_OF_RANGE;
    m_items.insert(m_items.begin() + index, value);
    return E_SUCCESS;
}

result JsonArray::GetAt(int index, IJsonValue*& out) const
{
    out = nullptr;
    if (index < 0 || index >= GetCount()) return E_OUT_OF_RANGE;
    out = m_items[static_cast<std::size_t>(index)];
    return E_SUCCESS;
}

result JsonArray::GetAt(int index, JsonString*& out) const
{
    return detail::Lookup(*this, index, JSON_TYPE_STRING, out);
}

result JsonArray::GetAt(int index, JsonNumber*& out) const
{
    return detail::Lookup(*this, index, JSON_TYPE_NUMBER, out);
}

result JsonArray::GetAt(int index, JsonBool*& out) const
{
    return detail::Lookup(*this, index, JSON_TYPE_BOOL, out);
}

result JsonArray::GetAt(int index, JsonObject*& out) const
{
    return detail::Lookup(*this, index, JSON_TYPE_OBJECT, out);
}

result JsonArray::GetAt(int index, JsonArray*& out) const
{
    return detail::Lookup(*this, index, JSON_TYPE_ARRAY, out);
}

result JsonArray::RemoveAt(int index, bool deallocate)
{
    if (index < 0 || index >= GetCount()) return E_OUT_OF_RANGE;
    // Fetched before erase drops the slot; without deallocate, the caller needs its own pointer to
    // free the value.
    IJsonValue* v = m_items[static_cast<std::size_t>(index)];
    m_items.erase(m_items.begin() + index);
    if (deallocate) delete v;
    return E_SUCCESS;
}

void JsonArray::RemoveAll(bool deallocate)
{
    std::vector<IJsonValue*> items;
    // The array is already empty while its values are being destroyed.
    items.swap(m_items);
    if (deallocate) {
        for (IJsonValue* v : items) delete v;
    }
}

}  // namespace pal::web::json
