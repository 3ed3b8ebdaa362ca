/*
 * Checks who owns the elements of ArrayList and HashMap, how both search, and how their
 * enumerators behave. The containers hold pointers to the caller's objects and delete them only
 * when a call passes true, so many tests store stack objects and compare addresses. Searches go by
 * value, so a temporary String finds a stored one with the same text. Enumerators notice a change
 * to their container and refuse to go on.
 */
#include "pal/base/Integer.h"
#include "pal/base/String.h"
#include "pal/base/collection/ArrayList.h"
#include "pal/base/collection/HashMap.h"

#include <gtest/gtest.h>

#include "PrintString.h"

#include <memory>

using namespace pal::base;
using namespace pal::base::collection;

namespace {

// Counts its own destructions so a test can see who deleted what (ASan catches double deletes).
class Tracked : public Object {
public:
    // The counter belongs to the test and must outlive the object, since the destructor writes
    // through the pointer.
    explicit Tracked(int* deaths) : m_deaths(deaths) {}
    ~Tracked() override { ++*m_deaths; }

private:
    int* m_deaths;
};

class ByValue : public IComparer {
public:
    pal::result Compare(const Object& a, const Object& b, int& cmp) const override
    {
        // Casting to a reference throws if an element is not an Integer, so this comparer suits
        // lists of integers only.
        cmp = dynamic_cast<const Integer&>(a).CompareTo(dynamic_cast<const Integer&>(b));
        return pal::E_SUCCESS;
    }
};

}  // namespace

TEST(ArrayListTest, DeletesElementsOnlyWhenAskedTo)
{
    int deaths = 0;
    {
        ArrayList list;
        ASSERT_EQ(list.Construct(2), pal::E_SUCCESS);
        // Five elements go into a list constructed with 2, so it has to grow.
        for (int i = 0; i < 5; ++i) ASSERT_EQ(list.Add(new Tracked(&deaths)), pal::E_SUCCESS);
        EXPECT_EQ(list.GetCount(), 5);

        Object* kept = list.GetAt(0);
        // With false the list merely lets go of the element, and the test must delete it through
        // the pointer it kept.
        ASSERT_EQ(list.RemoveAt(0, false), pal::E_SUCCESS);
        EXPECT_EQ(deaths, 0);
        delete kept;
        EXPECT_EQ(deaths, 1);

        ASSERT_EQ(list.RemoveAt(0, true), pal::E_SUCCESS);
        EXPECT_EQ(deaths, 2);
        // The flag applies to the element being replaced: the old one dies and the new one takes
        // its place.
        ASSERT_EQ(list.SetAt(new Tracked(&deaths), 0, true), pal::E_SUCCESS);
        EXPECT_EQ(deaths, 3);

        list.RemoveAll(true);
        // Two of the original five remain plus the replacement, so three more deaths take the
        // count from 3 to 6.
        EXPECT_EQ(deaths, 6);
        EXPECT_EQ(list.GetCount(), 0);
    }
    Tracked survivor(&deaths);
    {
        ArrayList list;
        // The list is destroyed while holding a stack object. Had its destructor deleted elements,
        // the count would be 7.
        list.Add(survivor);
    }
    EXPECT_EQ(deaths, 6);
}

TEST(ArrayListTest, OutOfRangeAccessGivesNullAndTheLastResult)
{
    ArrayList list;
    Integer one(1);
    Integer two(2);
    // Adding by reference and by pointer both store the address of the caller's object, as the
    // cases below confirm.
    list.Add(one);
    list.Add(&two);
    struct Case {
        int index;
        const Object* expected;
        pal::result last;
    };
    const Case cases[] = {{-1, nullptr, pal::E_OUT_OF_RANGE}, {0, &one, pal::E_SUCCESS}, {1, &two, pal::E_SUCCESS},
                          {2, nullptr, pal::E_OUT_OF_RANGE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // A junk value is planted first, so GetAt must set the last result itself, on success as
        // well as on failure.
        pal::SetLastResult(0x12345678u);
        EXPECT_EQ(list.GetAt(c.index), c.expected);
        EXPECT_EQ(pal::GetLastResult(), c.last);
    }
    EXPECT_EQ(list.RemoveAt(2), pal::E_OUT_OF_RANGE);
    EXPECT_EQ(list.InsertAt(one, 3), pal::E_OUT_OF_RANGE);
    EXPECT_EQ(list.GetCount(), 2);
}

TEST(ArrayListTest, SearchUsesValueEqualityAndInsertKeepsOrder)
{
    ArrayList list;
    String a("a");
    String b("b");
    String c("c");
    list.Add(a);
    list.Add(c);
    ASSERT_EQ(list.InsertAt(b, 1), pal::E_SUCCESS);
    int index = -1;
    EXPECT_EQ(list.IndexOf(String("c"), index), pal::E_SUCCESS);
    EXPECT_EQ(index, 2);
    EXPECT_TRUE(list.Contains(String("b")));
    EXPECT_EQ(list.IndexOf(String("z"), index), pal::E_OBJ_NOT_FOUND);
    // No flag is given and the element is a stack object, so the default must be not to delete.
    // The removal shifts b to index 0.
    EXPECT_EQ(list.Remove(String("a")), pal::E_SUCCESS);
    EXPECT_EQ(list.GetAt(0), &b);
}

TEST(ArrayListTest, EnumeratorWalksInOrderAndNoticesChanges)
{
    ArrayList list;
    Integer values[] = {Integer(3), Integer(1), Integer(2)};
    for (Integer& v : values) list.Add(v);
    ByValue byValue;
    ASSERT_EQ(list.Sort(byValue), pal::E_SUCCESS);

    std::unique_ptr<IEnumerator> e(list.GetEnumeratorN());
    ASSERT_NE(e, nullptr);
    std::vector<int> seen;
    while (e->MoveNext() == pal::E_SUCCESS) seen.push_back(dynamic_cast<Integer*>(e->GetCurrent())->ToInt());
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(e->MoveNext(), pal::E_OUT_OF_RANGE);
    // Reset succeeds while the list is unchanged. The removal after it then invalidates the
    // enumerator, which refuses to move and has no current element.
    ASSERT_EQ(e->Reset(), pal::E_SUCCESS);
    list.RemoveAt(0);
    EXPECT_EQ(e->MoveNext(), pal::E_INVALID_OPERATION);
    EXPECT_EQ(e->GetCurrent(), nullptr);
}

TEST(HashMapTest, StringKeysCompareByTextAndDuplicatesAreRefused)
{
    HashMap map;
    ASSERT_EQ(map.Construct(), pal::E_SUCCESS);
    String k1("Content-Type");
    String v1("text/plain");
    Integer v2(2);
    EXPECT_EQ(map.Add(k1, v1), pal::E_SUCCESS);
    EXPECT_EQ(map.GetValue(String("Content-Type")), &v1);
    String same("Content-Type");
    // A different String object with the same text counts as the same key. The refused Add keeps
    // the old entry.
    EXPECT_EQ(map.Add(same, v2), pal::E_ALREADY_EXIST);
    EXPECT_EQ(map.GetCount(), 1);
    // Key lookup is case-sensitive. The null return is explained by the last result.
    EXPECT_EQ(map.GetValue(String("content-type")), nullptr);
    EXPECT_EQ(pal::GetLastResult(), pal::E_OBJ_NOT_FOUND);
    EXPECT_EQ(map.SetValue(String("Content-Type"), v2), pal::E_SUCCESS);
    EXPECT_EQ(map.GetValue(k1), &v2);
    EXPECT_EQ(map.SetValue(String("x"), v2), pal::E_OBJ_NOT_FOUND);
    bool found = false;
    // The return value only says that the search ran; the answer is in found.
    EXPECT_EQ(map.ContainsValue(Integer(2), found), pal::E_SUCCESS);
    EXPECT_TRUE(found);
    EXPECT_EQ(map.Remove(String("Content-Type")), pal::E_SUCCESS);
    EXPECT_EQ(map.Remove(String("Content-Type")), pal::E_OBJ_NOT_FOUND);
    EXPECT_EQ(map.GetCount(), 0);
}

TEST(HashMapTest, EnumerationFollowsInsertionAndDeallocationDeletesKeysAndValues)
{
    int deaths = 0;
    HashMap map;
    const char* names[] = {"b", "a", "c"};
    for (const char* n : names) ASSERT_EQ(map.Add(new String(n), new Tracked(&deaths)), pal::E_SUCCESS);
    std::unique_ptr<IMapEnumerator> e(map.GetMapEnumeratorN());
    std::vector<std::string> keys;
    while (e->MoveNext() == pal::E_SUCCESS) keys.push_back(dynamic_cast<String*>(e->GetKey())->ToStdString());
    EXPECT_EQ(keys, (std::vector<std::string>{"b", "a", "c"}));

    std::unique_ptr<IList> values(map.GetValuesN());
    EXPECT_EQ(values->GetCount(), 3);
    // The list of values is the caller's to delete, but the values still belong to the map, so no
    // death is counted.
    values.reset();
    EXPECT_EQ(deaths, 0);

    EXPECT_EQ(map.Remove(String("a"), true), pal::E_SUCCESS);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(e->MoveNext(), pal::E_INVALID_OPERATION);
    map.RemoveAll(true);
    // One value died with "a"; the remaining two bring the count to 3.
    EXPECT_EQ(deaths, 3);
}
