/*
 * Maps object keys to object values with two structures: m_entries owns the entries in insertion
 * order, and m_index finds them by key hash through raw pointers. Lookups go through Find, while
 * enumeration and the key and value lists walk m_entries. Each successful change raises
 * m_modifications, which lets an enumerator notice that the map moved on beneath it. Keys and
 * values are deleted by this code only when the caller passes deallocate.
 */
#include "pal/base/collection/HashMap.h"

#include "pal/base/collection/ArrayList.h"

namespace pal::base::collection {

namespace {

// Holds a reference, so the map must outlive the enumerator. It starts before the first entry, and
// MoveNext must succeed before anything can be read.
class HashMapEnumerator : public IMapEnumerator {
public:
    explicit HashMapEnumerator(const HashMap& map) : m_map(map), m_modifications(map.GetModificationCount()) {}

    result MoveNext() override
    {
        if (Changed()) return E_INVALID_OPERATION;
        if (m_index + 1 >= m_map.GetCount()) {
            // Parks the position past the end, so later reads report E_OUT_OF_RANGE and further
            // MoveNext calls keep failing.
            m_index = m_map.GetCount();
            return E_OUT_OF_RANGE;
        }
        ++m_index;
        return E_SUCCESS;
    }

    Object* GetCurrent() const override
    {
        MapEntry* e = Current();
        return e;
    }

    Object* GetKey() const override
    {
        MapEntry* e = Current();
        return e != nullptr ? e->GetKeyPointer() : nullptr;
    }

    Object* GetValue() const override
    {
        MapEntry* e = Current();
        return e != nullptr ? e->GetValuePointer() : nullptr;
    }

    result Reset() override
    {
        // Reset does not take a new count, so after a change to the map a new enumerator is
        // needed.
        if (Changed()) return E_INVALID_OPERATION;
        m_index = -1;
        return E_SUCCESS;
    }

private:
    bool Changed() const { return m_map.GetModificationCount() != m_modifications; }

    // Sets the last result on each path, which lets callers of GetValue tell a stored null value
    // from a failed read.
    MapEntry* Current() const
    {
        if (Changed()) {
            SetLastResult(E_INVALID_OPERATION);
            return nullptr;
        }
        if (m_index < 0 || m_index >= m_map.GetCount()) {
            SetLastResult(E_OUT_OF_RANGE);
            return nullptr;
        }
        SetLastResult(E_SUCCESS);
        return m_map.GetEntries()[static_cast<std::size_t>(m_index)].get();
    }

    const HashMap& m_map;
    unsigned int m_modifications;
    int m_index = -1;
};

// Passes the entries' own pointers to the list without cloning. Keys and values follow the same
// entry order, so equal positions in the two lists belong together.
ArrayList* NewListN(const std::vector<std::unique_ptr<MapEntry>>& entries, bool keys)
{
    auto* list = new ArrayList();
    (void)list->Construct(static_cast<int>(entries.size()));
    for (const auto& e : entries) (void)list->Add(keys ? e->GetKeyPointer() : e->GetValuePointer());
    SetLastResult(E_SUCCESS);
    return list;
}

}  // namespace

HashMap::~HashMap() = default;

result HashMap::Construct(int capacity, float loadFactor)
{
    // The negated comparison also rejects NaN, which a test for <= 0 would let through.
    if (capacity < 0 || !(loadFactor > 0.0f)) return E_INVALID_ARG;
    m_index.max_load_factor(loadFactor);
    // Comes after the load factor because reserve uses it to work out the number of buckets.
    m_index.reserve(static_cast<std::size_t>(capacity));
    return E_SUCCESS;
}

// Different keys can share a hash, so each candidate is compared. The pointer test comes first and
// finds a key object even if its Equals denies equality with itself, as a Double holding NaN does.
MapEntry* HashMap::Find(const Object& key) const
{
    const auto range = m_index.equal_range(key.GetHashCode());
    for (auto it = range.first; it != range.second; ++it) {
        const Object* k = it->second->GetKeyPointer();
        if (k == &key || k->Equals(key)) return it->second;
    }
    return nullptr;
}

// A null value is allowed, a null key is not. On failure nothing is stored, so the caller still
// has both objects to deal with. A key's hash must not change while it is in the map, or Find will
// look in the wrong place.
result HashMap::Add(Object* key, Object* value)
{
    if (key == nullptr) return E_INVALID_ARG;
    if (Find(*key) != nullptr) return E_ALREADY_EXIST;
    m_entries.push_back(std::make_unique<MapEntry>(key, value));
    // The index can keep a raw pointer because growing m_entries moves the unique_ptr, not the
    // entry itself.
    m_index.emplace(key->GetHashCode(), m_entries.back().get());
    ++m_modifications;
    return E_SUCCESS;
}

Object* HashMap::GetValue(const Object& key) const
{
    MapEntry* e = Find(key);
    // A null return is ambiguous by itself; the last result separates a stored null from a missing
    // key.
    SetLastResult(e != nullptr ? E_SUCCESS : E_OBJ_NOT_FOUND);
    return e != nullptr ? e->GetValuePointer() : nullptr;
}

result HashMap::ContainsKey(const Object& key, bool& out) const
{
    out = Find(key) != nullptr;
    return E_SUCCESS;
}

// Scans every entry until a match, as values are not indexed. Null values never match.
result HashMap::ContainsValue(const Object& value, bool& out) const
{
    out = false;
    for (const auto& e : m_entries) {
        const Object* v = e->GetValuePointer();
        if (v == &value || (v != nullptr && v->Equals(value))) {
            out = true;
            break;
        }
    }
    return E_SUCCESS;
}

IEnumerator* HashMap::GetEnumeratorN() const { return GetMapEnumeratorN(); }

IList* HashMap::GetKeysN() const { return NewListN(m_entries, true); }

IList* HashMap::GetValuesN() const { return NewListN(m_entries, false); }

IMapEnumerator* HashMap::GetMapEnumeratorN() const
{
    SetLastResult(E_SUCCESS);
    return new HashMapEnumerator(*this);
}

result HashMap::Remove(const Object& key, bool deallocate)
{
    MapEntry* e = Find(key);
    if (e == nullptr) return E_OBJ_NOT_FOUND;
    const auto range = m_index.equal_range(e->GetKeyPointer()->GetHashCode());
    for (auto it = range.first; it != range.second; ++it) {
        // Compares entry pointers so that another key with the same hash stays indexed.
        if (it->second == e) {
            m_index.erase(it);
            break;
        }
    }
    // Both pointers are read now because erasing from m_entries destroys the entry.
    Object* k = e->GetKeyPointer();
    Object* v = e->GetValuePointer();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->get() == e) {
            m_entries.erase(it);
            break;
        }
    }
    ++m_modifications;
    if (deallocate) {
        // key == &key argument is common: nothing of the argument is used after this point.
        if (v != k) delete v;
        delete k;
    }
    return E_SUCCESS;
}

void HashMap::RemoveAll(bool deallocate)
{
    std::vector<std::unique_ptr<MapEntry>> removed;
    // The map is emptied before any object is deleted, so a destructor that looks at it finds no
    // dying entries.
    removed.swap(m_entries);
    m_index.clear();
    ++m_modifications;
    if (!deallocate) return;
    for (const auto& e : removed) {
        Object* k = e->GetKeyPointer();
        Object* v = e->GetValuePointer();
        // One object may serve as both key and value; the test keeps it from being deleted twice.
        if (v != k) delete v;
        delete k;
    }
}

result HashMap::SetValue(const Object& key, Object* value, bool deallocate)
{
    MapEntry* e = Find(key);
    if (e == nullptr) return E_OBJ_NOT_FOUND;
    Object* old = e->GetValuePointer();
    e->SetValue(value);
    // Replacing a value counts as a change too, so it invalidates running enumerators.
    ++m_modifications;
    // Setting the same pointer again must not delete the object the entry still holds.
    if (deallocate && old != value) delete old;
    return E_SUCCESS;
}

}  // namespace pal::base::collection
