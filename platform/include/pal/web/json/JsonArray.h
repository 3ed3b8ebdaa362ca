#pragma once
// A JSON array. It owns its elements: they are deleted with the array, and by RemoveAt/RemoveAll
// unless deallocate is false (the caller then takes them over). Add takes ownership only on success.
#include <vector>

#include "pal/base/Object.h"
#include "pal/base/Result.h"
#include "pal/web/json/IJsonValue.h"

namespace pal::web::json {

class JsonArray;
class JsonBool;
class JsonNumber;
class JsonObject;
class JsonString;

class JsonArray : public pal::base::Object, public IJsonValue {
public:
    JsonArray() = default;
    JsonArray(const JsonArray&) = delete;
    JsonArray& operator=(const JsonArray&) = delete;
    ~JsonArray() override;

    result Construct() { return E_SUCCESS; }
    JsonType GetType() const override { return JSON_TYPE_ARRAY; }

    // E_INVALID_ARG for a null value.
    result Add(IJsonValue* value);
    result InsertAt(IJsonValue* value, int index);  // 0..count; E_OUT_OF_RANGE otherwise
    int GetCount() const { return static_cast<int>(m_items.size()); }
    // E_OUT_OF_RANGE outside 0..count-1 (out becomes null). The typed forms give E_INVALID_ARG
    // (and null) when the element is of another type.
    result GetAt(int index, IJsonValue*& out) const;
    result GetAt(int index, JsonString*& out) const;
    result GetAt(int index, JsonNumber*& out) const;
    result GetAt(int index, JsonBool*& out) const;
    result GetAt(int index, JsonObject*& out) const;
    result GetAt(int index, JsonArray*& out) const;
    result RemoveAt(int index, bool deallocate = true);
    void RemoveAll(bool deallocate = true);

private:
    std::vector<IJsonValue*> m_items;
};

}  // namespace pal::web::json
