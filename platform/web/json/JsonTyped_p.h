#pragma once
// The typed lookups of JsonObject and JsonArray: one value narrowed to the type asked for.
#include "pal/web/json/IJsonValue.h"
#include "pal/web/json/JsonArray.h"
#include "pal/web/json/JsonObject.h"

namespace pal::web::json::detail {

template <typename T>
result Narrow(result found, IJsonValue* value, JsonType type, T*& out)
{
    out = nullptr;
    if (IsFailed(found)) return found;
    if (value == nullptr || value->GetType() != type) return E_INVALID_ARG;
    out = static_cast<T*>(value);
    return E_SUCCESS;
}

inline result Untyped(const JsonArray& array, int index, IJsonValue*& out)
{
    return array.GetAt(index, out);
}

inline result Untyped(const JsonObject& object, const pal::base::String* key, IJsonValue*& out)
{
    return object.GetValue(key, out);
}

// Looks the value up with the container's untyped lookup, then narrows it.
template <typename Container, typename Key, typename T>
result Lookup(const Container& container, const Key& key, JsonType type, T*& out)
{
    IJsonValue* value = nullptr;
    const result found = Untyped(container, key, value);
    return Narrow(found, value, type, out);
}

}  // namespace pal::web::json::detail
