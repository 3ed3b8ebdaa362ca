#pragma once
// The typed lookups of JsonObject and JsonArray: one value narrowed to the type asked for.
#include "pal/web/json/IJsonValue.h"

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

}  // namespace pal::web::json::detail
