#pragma once
// A JSON object: keys in the order they were added (a parsed object keeps the document's order).
// It owns its values: they are deleted with the object, and by Remove/RemoveAll unless
// deallocate is false (the caller then takes them over). Keys are copied.
//
// Lookups: a missing key gives E_OBJ_NOT_FOUND; the typed GetValue forms give E_INVALID_ARG when
// the value is of another type. out is null whenever the result is a failure.
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "pal/base/Object.h"
#include "pal/base/Result.h"
#include "pal/base/String.h"
#include "pal/base/collection/IList.h"
#include "pal/web/json/IJsonValue.h"

namespace pal::web::json {

class JsonArray;
class JsonBool;
class JsonNumber;
class JsonString;

class JsonObject : public pal::base::Object, public IJsonValue {
public:
    JsonObject() = default;
    JsonObject(const JsonObject&) = delete;
    JsonObject& operator=(const JsonObject&) = delete;
    ~JsonObject() override;

    result Construct() { return E_SUCCESS; }
    JsonType GetType() const override { return JSON_TYPE_OBJECT; }

    // E_INVALID_ARG for a null key or value, E_ALREADY_EXIST when the key is there already; the
    // caller keeps the value then.
    result Add(const pal::base::String* key, IJsonValue* value);
    // Replaces the value of an existing key in place (its position stays); E_OBJ_NOT_FOUND when
    // absent. The old value is deleted when deallocate is true.
    result SetValue(const pal::base::String* key, IJsonValue* value, bool deallocate = true);

    result GetValue(const pal::base::String* key, IJsonValue*& out) const;
    result GetValue(const pal::base::String* key, JsonString*& out) const;
    result GetValue(const pal::base::String* key, JsonNumber*& out) const;
    result GetValue(const pal::base::String* key, JsonBool*& out) const;
    result GetValue(const pal::base::String* key, JsonObject*& out) const;
    result GetValue(const pal::base::String* key, JsonArray*& out) const;

    bool ContainsKey(const pal::base::String* key) const;
    result ContainsKey(const pal::base::String* key, bool& out) const;
    int GetCount() const { return static_cast<int>(m_members.size()); }

    // A new list of the keys in order. The list holds the object's own key strings: delete the
    // list without its elements (RemoveAll(false) or plain delete); it is valid until the object
    // changes.
    pal::base::collection::IList* GetKeysN() const;
    // The key and value at a position in key order; E_OUT_OF_RANGE outside.
    result GetKeyAt(int index, const pal::base::String*& key) const;
    result GetValueAt(int index, IJsonValue*& out) const;

    result Remove(const pal::base::String* key, bool deallocate = true);
    void RemoveAll(bool deallocate = true);

private:
    struct Member {
        pal::base::String* key;
        IJsonValue* value;
    };
    [[nodiscard]] int Find(const pal::base::String& key) const;
    void RebuildIndex();

    std::vector<Member> m_members;
    std::unordered_map<std::u16string, std::size_t> m_index;  // key -> position in m_members
};

}  // namespace pal::web::json
