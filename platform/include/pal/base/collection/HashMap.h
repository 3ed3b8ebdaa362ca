#pragma once
// A hash map of object pointers (see IMap for ownership). Enumeration gives entries in the order
// their keys were added.
#include <memory>
#include <unordered_map>
#include <vector>

#include "pal/base/collection/IMap.h"
#include "pal/base/collection/MapEntry.h"

namespace pal::base::collection {

class HashMap : public IMap, public Object {
public:
    static constexpr int DEFAULT_CAPACITY = 16;

    HashMap() = default;
    HashMap(const HashMap&) = delete;
    HashMap& operator=(const HashMap&) = delete;
    ~HashMap() override;

    result Construct(int capacity = DEFAULT_CAPACITY, float loadFactor = 0.75f);

    using IMap::Add;
    using IMap::SetValue;
    result Add(Object* key, Object* value) override;
    Object* GetValue(const Object& key) const override;
    result ContainsKey(const Object& key, bool& out) const override;
    result ContainsValue(const Object& value, bool& out) const override;
    int GetCount() const override { return static_cast<int>(m_entries.size()); }
    IEnumerator* GetEnumeratorN() const override;
    IList* GetKeysN() const override;
    IList* GetValuesN() const override;
    IMapEnumerator* GetMapEnumeratorN() const override;
    result Remove(const Object& key, bool deallocate = false) override;
    void RemoveAll(bool deallocate = false) override;
    result SetValue(const Object& key, Object* value, bool deallocate = false) override;

    // For enumerators: the entries in insertion order and a counter that changes with each modification.
    const std::vector<std::unique_ptr<MapEntry>>& GetEntries() const { return m_entries; }
    unsigned int GetModificationCount() const { return m_modifications; }

private:
    [[nodiscard]] MapEntry* Find(const Object& key) const;

    std::vector<std::unique_ptr<MapEntry>> m_entries;
    std::unordered_multimap<int, MapEntry*> m_index;
    unsigned int m_modifications = 0;
};

}  // namespace pal::base::collection
