#pragma once
// A map from keys to values, both object pointers; keys are compared with Equals and GetHashCode
// (so String keys compare by text). The map deletes keys and values only when a call passes
// deallocate = true. Adding a temporary is refused at compile time.
#include "pal/base/collection/ICollection.h"
#include "pal/base/collection/IList.h"
#include "pal/base/collection/IMapEnumerator.h"

namespace pal::base::collection {

class IMap : public ICollection {
public:
    ~IMap() override = default;

    // E_ALREADY_EXIST when an equal key is present (nothing changes then).
    virtual result Add(Object* key, Object* value) = 0;
    result Add(const Object& key, const Object& value) { return Add(const_cast<Object*>(&key), const_cast<Object*>(&value)); }
    result Add(const Object&& key, const Object& value) = delete;
    result Add(const Object& key, const Object&& value) = delete;
    // The value for key, or null (last result E_OBJ_NOT_FOUND).
    virtual Object* GetValue(const Object& key) const = 0;
    virtual result ContainsKey(const Object& key, bool& out) const = 0;
    virtual result ContainsValue(const Object& value, bool& out) const = 0;
    // A new list the caller deletes (without its elements, which stay the map's).
    virtual IList* GetKeysN() const = 0;
    virtual IList* GetValuesN() const = 0;
    // A new enumerator the caller deletes.
    virtual IMapEnumerator* GetMapEnumeratorN() const = 0;
    // E_OBJ_NOT_FOUND when absent; deallocate deletes the stored key and value.
    virtual result Remove(const Object& key, bool deallocate = false) = 0;
    virtual void RemoveAll(bool deallocate = false) = 0;
    // Replaces the value of a present key (E_OBJ_NOT_FOUND otherwise); deallocate deletes the old value.
    virtual result SetValue(const Object& key, Object* value, bool deallocate = false) = 0;
    result SetValue(const Object& key, const Object& value, bool deallocate = false)
    {
        return SetValue(key, const_cast<Object*>(&value), deallocate);
    }
    result SetValue(const Object& key, const Object&& value, bool deallocate = false) = delete;
};

}  // namespace pal::base::collection
