#pragma once
// A growable list of object pointers (see IList for ownership: it deletes elements only on
// RemoveAt(i, true), Remove(obj, true), SetAt(.., true) or RemoveAll(true), never on destruction).
// Construct is optional; it only reserves room.
#include <vector>

#include "pal/base/collection/IList.h"

namespace pal::base::collection {

class ArrayList : public IList, public Object {
public:
    static constexpr int DEFAULT_CAPACITY = 10;

    ArrayList() = default;
    ArrayList(const ArrayList&) = delete;
    ArrayList& operator=(const ArrayList&) = delete;
    ~ArrayList() override = default;

    result Construct(int capacity = DEFAULT_CAPACITY);
    // Holds the same pointers as collection (which keeps owning nothing more than before).
    result Construct(const ICollection& collection);

    using IList::Add;
    using IList::InsertAt;
    using IList::SetAt;
    result Add(Object* obj) override;
    result AddItems(const ICollection& collection) override;
    bool Contains(const Object& obj) const override;
    int GetCount() const override { return static_cast<int>(m_items.size()); }
    IEnumerator* GetEnumeratorN() const override;
    Object* GetAt(int index) const override;
    result IndexOf(const Object& obj, int& index) const override;
    result IndexOf(const Object& obj, int startIndex, int& index) const;
    result InsertAt(Object* obj, int index) override;
    result Remove(const Object& obj, bool deallocate = false) override;
    result RemoveAt(int index, bool deallocate = false) override;
    // Removes count elements from startIndex.
    result RemoveItems(int startIndex, int count, bool deallocate = false);
    void RemoveAll(bool deallocate = false) override;
    result SetAt(Object* obj, int index, bool deallocate = false) override;
    result Sort(const IComparer& comparer) override;

    int GetCapacity() const { return static_cast<int>(m_items.capacity()); }
    result SetCapacity(int capacity);

    // Changes with every modification; enumerators compare it to detect a changed list.
    unsigned int GetModificationCount() const { return m_modifications; }

private:
    std::vector<Object*> m_items;
    unsigned int m_modifications = 0;
};

}  // namespace pal::base::collection
