#pragma once
// One key-value pair of a map, as its enumerators hand it out. It refers to the map's objects and owns
// neither.
#include "pal/base/Object.h"

namespace pal::base::collection {

class MapEntry : public Object {
public:
    MapEntry(const Object& key, const Object& value) : m_key(const_cast<Object*>(&key)), m_value(const_cast<Object*>(&value)) {}
    MapEntry(Object* key, Object* value) : m_key(key), m_value(value) {}
    MapEntry(const MapEntry&) = default;
    MapEntry& operator=(const MapEntry&) = default;
    ~MapEntry() override = default;

    const Object& GetKey() const { return *m_key; }
    const Object& GetValue() const { return *m_value; }
    Object* GetKeyPointer() const { return m_key; }
    Object* GetValuePointer() const { return m_value; }
    void SetValue(Object* value) { m_value = value; }

    bool Equals(const Object& other) const override;
    int GetHashCode() const override;

private:
    Object* m_key;
    Object* m_value;
};

}  // namespace pal::base::collection
