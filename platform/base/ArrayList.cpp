/*
 * Keeps an ordered vector of object pointers, null included, and deletes an object only when the
 * caller passes deallocate. Methods that change the contents raise m_modifications; an enumerator
 * remembers the count it started with and refuses to go on once it differs. Lookups funnel into
 * the three-argument IndexOf, and Remove goes on from there to RemoveAt. Pointer-returning calls
 * report through SetLastResult, because null can also be a stored element.
 */
#include "pal/base/collection/ArrayList.h"

#include <algorithm>

namespace pal::base::collection {

namespace {

// Walks the list by index and holds a reference to it, so it must not outlive the list. It starts
// at -1, before the first element, and MoveNext has to succeed before GetCurrent has anything to
// return.
class ArrayListEnumerator : public IEnumerator {
public:
    explicit ArrayListEnumerator(const ArrayList& list) : m_list(list), m_modifications(list.GetModificationCount()) {}

    result MoveNext() override
    {
        if (m_list.GetModificationCount() != m_modifications) return E_INVALID_OPERATION;
        if (m_index + 1 >= m_list.GetCount()) {
            // Parks the index at the count, so GetCurrent fails after the end and further MoveNext
            // calls keep returning E_OUT_OF_RANGE.
            m_index = m_list.GetCount();
            return E_OUT_OF_RANGE;
        }
        ++m_index;
        return E_SUCCESS;
    }

    Object* GetCurrent() const override
    {
        if (m_list.GetModificationCount() != m_modifications) {
            SetLastResult(E_INVALID_OPERATION);
            return nullptr;
        }
        if (m_index < 0 || m_index >= m_list.GetCount()) {
            SetLastResult(E_OUT_OF_RANGE);
            return nullptr;
        }
        SetLastResult(E_SUCCESS);
        return m_list.GetAt(m_index);
    }

    result Reset() override
    {
        if (m_list.GetModificationCount() != m_modifications) return E_INVALID_OPERATION;
        // Reset rewinds only; it does not accept a changed list, for which a new enumerator is
        // needed.
        m_index = -1;
        return E_SUCCESS;
    }

private:
    const ArrayList& m_list;
    unsigned int m_modifications;
    int m_index = -1;
};

}  // namespace

result ArrayList::Construct(int capacity)
{
    if (capacity < 0) return E_INVALID_ARG;
    m_items.reserve(static_cast<std::size_t>(capacity));
    return E_SUCCESS;
}

result ArrayList::Construct(const ICollection& collection)
{
    m_items.reserve(static_cast<std::size_t>(collection.GetCount()));
    return AddItems(collection);
}

result ArrayList::Add(Object* obj)
{
    m_items.push_back(obj);
    ++m_modifications;
    return E_SUCCESS;
}

result ArrayList::AddItems(const ICollection& collection)
{
    if (&collection == static_cast<const ICollection*>(this)) {
        // Appending a vector's own range to itself would read through iterators the insertion can
        // invalidate, hence the copy. A list of a, b becomes a, b, a, b, with the same pointers
        // stored twice.
        const std::vector<Object*> copy = m_items;
        m_items.insert(m_items.end(), copy.begin(), copy.end());
        ++m_modifications;
        return E_SUCCESS;
    }
    IEnumerator* e = collection.GetEnumeratorN();
    if (e == nullptr) return GetLastResult() != E_SUCCESS ? GetLastResult() : E_FAILURE;
    while (e->MoveNext() == E_SUCCESS) m_items.push_back(e->GetCurrent());
    // The caller of GetEnumeratorN owns the enumerator.
    delete e;
    ++m_modifications;
    return E_SUCCESS;
}

bool ArrayList::Contains(const Object& obj) const
{
    int index = 0;
    return IndexOf(obj, 0, index) == E_SUCCESS;
}

IEnumerator* ArrayList::GetEnumeratorN() const
{
    SetLastResult(E_SUCCESS);
    return new ArrayListEnumerator(*this);
}

Object* ArrayList::GetAt(int index) const
{
    if (index < 0 || index >= GetCount()) {
        SetLastResult(E_OUT_OF_RANGE);
        return nullptr;
    }
    SetLastResult(E_SUCCESS);
    return m_items[static_cast<std::size_t>(index)];
}

result ArrayList::IndexOf(const Object& obj, int& index) const { return IndexOf(obj, 0, index); }

result ArrayList::IndexOf(const Object& obj, int startIndex, int& index) const
{
    // A start equal to the count is allowed and simply finds nothing, so searching on from the
    // last match plus one needs no special case.
    if (startIndex < 0 || startIndex > GetCount()) return E_OUT_OF_RANGE;
    for (int i = startIndex; i < GetCount(); ++i) {
        const Object* item = m_items[static_cast<std::size_t>(i)];
        // Identity is tried first, then the element's own Equals; null elements never match. When
        // nothing matches, index keeps its old value.
        if (item == &obj || (item != nullptr && item->Equals(obj))) {
            index = i;
            return E_SUCCESS;
        }
    }
    return E_OBJ_NOT_FOUND;
}

result ArrayList::InsertAt(Object* obj, int index)
{
    // An index equal to the count appends.
    if (index < 0 || index > GetCount()) return E_OUT_OF_RANGE;
    m_items.insert(m_items.begin() + index, obj);
    ++m_modifications;
    return E_SUCCESS;
}

result ArrayList::Remove(const Object& obj, bool deallocate)
{
    int index = 0;
    // Only the first match goes; later equal elements stay.
    const result r = IndexOf(obj, 0, index);
    if (r != E_SUCCESS) return r;
    return RemoveAt(index, deallocate);
}

result ArrayList::RemoveAt(int index, bool deallocate)
{
    if (index < 0 || index >= GetCount()) return E_OUT_OF_RANGE;
    Object* item = m_items[static_cast<std::size_t>(index)];
    m_items.erase(m_items.begin() + index);
    ++m_modifications;
    // Deleted after the erase, so a destructor that looks at the list no longer finds the element.
    if (deallocate) delete item;
    return E_SUCCESS;
}

result ArrayList::RemoveItems(int startIndex, int count, bool deallocate)
{
    // Comparing count with what is left avoids overflow in startIndex + count. With 5 elements and
    // start 2, a count of 3 passes and 4 is refused.
    if (startIndex < 0 || count < 0 || startIndex > GetCount() || count > GetCount() - startIndex) return E_OUT_OF_RANGE;
    // The pointers are saved so the range can leave the list before destructors run. With
    // deallocate, each object may occur only once in the range.
    const std::vector<Object*> removed(m_items.begin() + startIndex, m_items.begin() + startIndex + count);
    m_items.erase(m_items.begin() + startIndex, m_items.begin() + startIndex + count);
    ++m_modifications;
    if (deallocate)
        for (Object* item : removed) delete item;
    return E_SUCCESS;
}

void ArrayList::RemoveAll(bool deallocate)
{
    // Detach first: an element's destructor may look at this list.
    std::vector<Object*> removed;
    removed.swap(m_items);
    ++m_modifications;
    if (deallocate)
        for (Object* item : removed) delete item;
}

result ArrayList::SetAt(Object* obj, int index, bool deallocate)
{
    if (index < 0 || index >= GetCount()) return E_OUT_OF_RANGE;
    Object* old = m_items[static_cast<std::size_t>(index)];
    m_items[static_cast<std::size_t>(index)] = obj;
    ++m_modifications;
    // Storing the same pointer again must not delete the object that is still in the list.
    if (deallocate && old != obj) delete old;
    return E_SUCCESS;
}

result ArrayList::Sort(const IComparer& comparer)
{
    result failure = E_SUCCESS;
    // Null elements sort to the front, and equal elements keep their order. The comparison cannot
    // return an error, so the first failure is kept in failure; from then on comparer is not
    // called and non-null elements count as equal.
    std::stable_sort(m_items.begin(), m_items.end(), [&](const Object* a, const Object* b) {
        if (failure != E_SUCCESS || a == nullptr || b == nullptr) return a == nullptr && b != nullptr;
        int cmp = 0;
        const result r = comparer.Compare(*a, *b, cmp);
        if (r != E_SUCCESS) {
            failure = r;
            return false;
        }
        return cmp < 0;
    });
    // Raised even after a failure, since elements may already have moved.
    ++m_modifications;
    return failure;
}

result ArrayList::SetCapacity(int capacity)
{
    if (capacity < GetCount()) return E_INVALID_ARG;
    // Reserving never shrinks the vector. The modification count stays as it is, because
    // enumerators work by index and survive a reallocation.
    m_items.reserve(static_cast<std::size_t>(capacity));
    return E_SUCCESS;
}

}  // namespace pal::base::collection
