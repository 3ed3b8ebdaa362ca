#pragma once
// An ordered list of object pointers, indexed from 0. Adding stores the object's address; the list
// deletes an element only when a call passes deallocate = true. Elements are compared with Equals.
// Adding a temporary is refused at compile time: the list would keep a dangling pointer.
#include "pal/base/collection/ICollection.h"
#include "pal/base/collection/IComparer.h"

namespace pal::base::collection {

class IList : public ICollection {
public:
    ~IList() override = default;

    virtual result Add(Object* obj) = 0;
    result Add(const Object& obj) { return Add(const_cast<Object*>(&obj)); }
    result Add(const Object&& obj) = delete;
    virtual result AddItems(const ICollection& collection) = 0;
    virtual bool Contains(const Object& obj) const = 0;
    // The element at index, or null (last result E_OUT_OF_RANGE) outside the list.
    virtual Object* GetAt(int index) const = 0;
    virtual result IndexOf(const Object& obj, int& index) const = 0;  // E_OBJ_NOT_FOUND when absent
    virtual result InsertAt(Object* obj, int index) = 0;              // 0..count
    result InsertAt(const Object& obj, int index) { return InsertAt(const_cast<Object*>(&obj), index); }
    result InsertAt(const Object&& obj, int index) = delete;
    // Removes the first element equal to obj.
    virtual result Remove(const Object& obj, bool deallocate = false) = 0;
    virtual result RemoveAt(int index, bool deallocate = false) = 0;
    virtual void RemoveAll(bool deallocate = false) = 0;
    // Replaces the element at index; deallocate deletes the element replaced.
    virtual result SetAt(Object* obj, int index, bool deallocate = false) = 0;
    result SetAt(const Object& obj, int index, bool deallocate = false)
    {
        return SetAt(const_cast<Object*>(&obj), index, deallocate);
    }
    result SetAt(const Object&& obj, int index, bool deallocate = false) = delete;
    virtual result Sort(const IComparer& comparer) = 0;
};

}  // namespace pal::base::collection
