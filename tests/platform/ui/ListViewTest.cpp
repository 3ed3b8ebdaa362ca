// Lists build their rows lazily for the rows in view, hand them back through the provider, and
// report taps on the element under the point.
#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "UiFixture.h"
#include "pal/ui/controls/CustomItem.h"
#include "pal/ui/controls/GroupItem.h"
#include "pal/ui/controls/GroupedListView.h"
#include "pal/ui/controls/IGroupedListViewItemEventListener.h"
#include "pal/ui/controls/IGroupedListViewItemProvider.h"
#include "pal/ui/controls/IListViewItemEventListener.h"
#include "pal/ui/controls/IListViewItemProvider.h"
#include "pal/ui/controls/IScrollEventListener.h"
#include "pal/ui/controls/ListView.h"

using namespace pal::ui;
using namespace pal::ui::controls;
using pal::graphics::Color;
using pal::graphics::Dimension;
using pal::graphics::Rectangle;
using pal::test::ui::Ui;

namespace {

// Tests that plain and grouped lists create rows on demand, return them to their provider and
// report taps, long presses and scroll edges. A provider object doubles as the listener: it counts
// the rows it creates and deletes and records the callbacks, so a test can compare live rows with
// the rows in view. Tests change the provider's counts or row style and then call UpdateList,
// which makes the list read them again. The provider has to outlive the list, because rows are
// still handed back to it while the list is being destroyed. The pixel figures in the tests follow
// from this height.
constexpr int ROW_HEIGHT = 85;

// Rows of 85 px: element 1 is a name on the left, element 2 an icon area on the right, element 3
// a badge lying over the icon area (added last, so on top).
class Rows : public IListViewItemProvider, public IListViewItemEventListener, public IScrollEventListener {
public:
    int count = 100;
    ListAnnexStyle annex = LIST_ANNEX_STYLE_NORMAL;
    // Indices of the rows that exist now. A set hides a row built twice, so tests also compare its
    // size with created minus deleted.
    std::set<int> built;
    int created = 0;
    int deleted = 0;
    std::vector<std::tuple<int, int, int>> taps;  // index, element, status
    std::vector<std::string> order;
    // Copied into the long-press callback's output flag: true lets a tap follow the long press,
    // false suppresses it.
    bool invokeAfterLongPress = true;
    int countAfterLongPress = -1;  // >= 0: the long-press listener rebuilds the list with that many rows
    // Set by the fixture, so that the long-press callback can rebuild the list.
    ListView* list = nullptr;
    // The check state as read inside the state callback, 1 or 0; it shows whether the row was
    // toggled before or after the event.
    std::vector<int> checkedWhenTapped;
    std::vector<ScrollEndEvent> edges;

    int GetItemCount() override { return count; }
    // Creates the row with new and gives it to the list; it comes back through DeleteItem, which
    // frees it. The style is fixed at creation, so a changed annex needs an UpdateList to show.
    ListItemBase* CreateItem(int index, int itemWidth) override
    {
        ++created;
        built.insert(index);
        auto* item = new CustomItem();
        item->Construct(Dimension(itemWidth, ROW_HEIGHT), annex);
        item->AddElement(Rectangle(10, 10, 300, 60), 1, "Row " + std::to_string(index), 30, Color(0, 0, 0),
                         Color(0, 0, 0), Color(0, 0, 0));
        item->AddElement(Rectangle(320, 10, 100, 60), 2, "icon");
        // Covers x 380 to 420 and y 10 to 40, inside the icon area at x 320 to 420 and y 10 to 70.
        item->AddElement(Rectangle(380, 10, 40, 30), 3, "9");
        return item;
    }
    bool DeleteItem(int index, ListItemBase* item, int) override
    {
        ++deleted;
        built.erase(index);
        delete item;
        return true;
    }
    void OnListViewItemStateChanged(ListView& source, int index, int elementId, ListItemStatus status) override
    {
        order.push_back("state");
        checkedWhenTapped.push_back(source.IsItemChecked(index) ? 1 : 0);
        taps.emplace_back(index, elementId, static_cast<int>(status));
    }
    void OnListViewItemLongPressed(ListView&, int index, int elementId, bool& invoke) override
    {
        order.push_back("long " + std::to_string(index) + " " + std::to_string(elementId));
        invoke = invokeAfterLongPress;
        // The rebuild happens in the middle of the press, so the pressed row object is already
        // deleted when the list decides about the tap that follows.
        if (countAfterLongPress >= 0) {
            count = countAfterLongPress;
            list->UpdateList();
        }
    }
    void OnScrollEndReached(Control&, ScrollEndEvent type) override { edges.push_back(type); }
};

class ListViewTest : public UiFixture {
protected:
    // Provider and listeners are connected before the form is shown, and the rows in view exist by
    // the time this ends.
    void SetUp() override
    {
        m_form = new Form();
        m_form->Construct(FORM_STYLE_INDICATOR);
        m_list = new ListView();
        m_list->Construct(Rectangle(0, 0, 480, 568));
        m_list->SetName("IDC_LIST");
        m_list->SetItemProvider(m_rows);
        m_list->AddListViewItemEventListener(m_rows);
        m_list->AddScrollEventListener(m_rows);
        m_rows.list = m_list;
        m_form->AddControl(*m_list);
        ShowForm(m_form);
    }
    // The rows' provider is a member: the frame and its lists go first.
    void TearDown() override { m_frame.reset(); }

    Form* m_form = nullptr;
    ListView* m_list = nullptr;
    // Members of the derived fixture are destroyed before those of its base, so without the reset
    // in TearDown the frame's list would hand its rows to a provider that is already gone.
    Rows m_rows;
};

TEST_F(ListViewTest, OnlyTheRowsInViewAreBuiltAndScrolledOutRowsGoBackThroughTheProvider)
{
    // 568 px of list: rows 0..6 (the seventh row is cut at the bottom).
    EXPECT_EQ((std::set<int>{0, 1, 2, 3, 4, 5, 6}), m_rows.built);

    // Six whole rows take 510 of the 568 px. With row 50 as the sixth, the view starts at the top
    // of row 45, and the remaining 58 px show the upper part of row 51.
    ASSERT_EQ(E_SUCCESS, m_list->ScrollToItem(50));
    // A row below the view becomes the last one shown whole: 45..50, and 51 cut at the bottom.
    EXPECT_EQ((std::set<int>{45, 46, 47, 48, 49, 50, 51}), m_rows.built);
    // Holds only if each row that left the view was deleted exactly once: seven rows are live.
    EXPECT_EQ(m_rows.created - m_rows.deleted, static_cast<int>(m_rows.built.size()));

    ASSERT_EQ(E_SUCCESS, m_list->ScrollToItem(99));
    // Only the highest index is checked here, because 99 is the last row and none can follow it.
    EXPECT_EQ(99, *m_rows.built.rbegin());
    ASSERT_EQ(E_SUCCESS, m_list->ScrollToItem(2));
    EXPECT_EQ(2, *m_rows.built.begin()) << "a row above the view becomes the first one shown";
    // With 100 rows the valid indices are 0 to 99; the count itself is already out of range.
    EXPECT_EQ(E_OUT_OF_RANGE, m_list->ScrollToItem(100));
}

TEST_F(ListViewTest, UpdateListHandsEveryRowBackBeforeAskingTheNewCount)
{
    // Counted before the update to show that rows 0 to 2 are created afresh, although rows with
    // these indices existed already.
    const int before = m_rows.created;
    m_rows.count = 3;
    ASSERT_EQ(E_SUCCESS, m_list->UpdateList());
    EXPECT_EQ((std::set<int>{0, 1, 2}), m_rows.built);
    EXPECT_EQ(before + 3, m_rows.created);
    EXPECT_EQ(m_rows.created - m_rows.deleted, 3);

    // An empty list is valid: the update succeeds and each row ever created has been deleted.
    m_rows.count = 0;
    ASSERT_EQ(E_SUCCESS, m_list->UpdateList());
    EXPECT_TRUE(m_rows.built.empty());
    EXPECT_EQ(m_rows.created, m_rows.deleted);
}

TEST_F(ListViewTest, ATapReportsTheTopmostElementUnderThePoint)
{
    struct Case {
        int x, y;
        int element;
    };
    // Points are relative to the row, and -1 stands for no element. At 330,50 only the icon area
    // matches, as the badge starts at x 380; at 390,20 both match and the badge wins.
    const Case cases[] = {
        {20, 20, 1},   // the name
        {330, 50, 2},  // the icon area only
        {390, 20, 3},  // the badge lies over the icon area and was added last
        {450, 20, -1}, // no element there
        {5, 80, -1},   // below every element
    };
    for (const Case& c : cases) {
        m_rows.taps.clear();
        ASSERT_TRUE(Ui::TapItemAt("IDC_LIST", 4, c.x, c.y)) << Ui::LastError();
        // Exactly one report per tap is required before the entry is read.
        ASSERT_EQ(1u, m_rows.taps.size());
        EXPECT_EQ(std::make_tuple(4, c.element, static_cast<int>(LIST_ITEM_STATUS_SELECTED)), m_rows.taps[0])
            << "at " << c.x << "," << c.y;
    }
    m_rows.taps.clear();
    // Row 70 lies far below the view, so its row object does not exist until the helper has
    // scrolled there.
    ASSERT_TRUE(Ui::TapItemElement("IDC_LIST", 70, 2)) << Ui::LastError();
    EXPECT_EQ(std::make_tuple(70, 2, 0), m_rows.taps.at(0)) << "a row out of view is scrolled to first";
}

TEST_F(ListViewTest, MarkRowsToggleBeforeTheEventAndKeepTheirStateAcrossUpdates)
{
    // The style is read when a row is created, so the rows have to be rebuilt before they can be
    // marked.
    m_rows.annex = LIST_ANNEX_STYLE_MARK;
    m_list->UpdateList();
    ASSERT_TRUE(Ui::TapItem("IDC_LIST", 1));
    ASSERT_TRUE(Ui::TapItem("IDC_LIST", 1));
    ASSERT_TRUE(Ui::TapItem("IDC_LIST", 5));
    // Row 1 goes on and then off, and row 5 goes on. The values come from inside the callback, so
    // the toggle precedes the event.
    EXPECT_EQ((std::vector<int>{1, 0, 1}), m_rows.checkedWhenTapped);
    EXPECT_EQ(static_cast<int>(LIST_ITEM_STATUS_CHECKED), std::get<2>(m_rows.taps[0]));
    EXPECT_EQ(static_cast<int>(LIST_ITEM_STATUS_UNCHECKED), std::get<2>(m_rows.taps[1]));

    // The row objects are deleted and created again here, so the check that survives is kept by
    // the list and not by the row.
    m_list->UpdateList();
    EXPECT_TRUE(m_list->IsItemChecked(5));
    // With 4 rows, index 5 no longer exists. Growing to 10 brings the index back, but as a new row
    // without its check.
    m_rows.count = 4;
    m_list->UpdateList();
    m_rows.count = 10;
    m_list->UpdateList();
    EXPECT_FALSE(m_list->IsItemChecked(5)) << "a row that stopped existing forgets its check";
}

TEST_F(ListViewTest, ALongPressCanKeepTheTapFromFollowing)
{
    m_rows.invokeAfterLongPress = false;
    ASSERT_TRUE(Ui::LongPressItem("IDC_LIST", 3, 1));
    // Only the long press is recorded; the state callback would have added "state".
    EXPECT_EQ(std::vector<std::string>{"long 3 1"}, m_rows.order);

    m_rows.order.clear();
    m_rows.invokeAfterLongPress = true;
    ASSERT_TRUE(Ui::LongPressItem("IDC_LIST", 3, 1));
    EXPECT_EQ((std::vector<std::string>{"long 3 1", "state"}), m_rows.order);
}

// The rows the long press was made on are gone once its listener rebuilt the list.
TEST_F(ListViewTest, ATapAfterALongPressThatRebuiltTheListReadsTheNewRows)
{
    m_rows.annex = LIST_ANNEX_STYLE_MARK;
    m_list->UpdateList();
    // The list is rebuilt with the same number of rows: row 3 is a new object but still exists, so
    // the tap goes through and marks it.
    m_rows.countAfterLongPress = 100;
    ASSERT_TRUE(Ui::LongPressItem("IDC_LIST", 3, 1));
    EXPECT_EQ((std::vector<std::string>{"long 3 1", "state"}), m_rows.order);
    EXPECT_EQ(static_cast<int>(LIST_ITEM_STATUS_CHECKED), std::get<2>(m_rows.taps.at(0)));
    EXPECT_TRUE(m_list->IsItemChecked(3));

    m_rows.order.clear();
    // Two rows leave no index 4. The flag still asks for a tap, so its absence comes from the
    // missing row alone.
    m_rows.countAfterLongPress = 2;
    ASSERT_TRUE(Ui::LongPressItem("IDC_LIST", 4, 1));
    EXPECT_EQ(std::vector<std::string>{"long 4 1"}, m_rows.order) << "the pressed row no longer exists";
    EXPECT_EQ(m_rows.created - m_rows.deleted, 2);
}

TEST_F(ListViewTest, ScrollingToAnEdgeIsReported)
{
    ASSERT_TRUE(Ui::Scroll("IDC_LIST", 50));
    EXPECT_TRUE(m_rows.edges.empty());
    ASSERT_TRUE(Ui::Scroll("IDC_LIST", 100));
    ASSERT_TRUE(Ui::Scroll("IDC_LIST", -10));
    // This is more than the 140 that the earlier calls add up to, so it runs into the top. The
    // step of -10 before it only left the bottom edge and adds no entry.
    ASSERT_TRUE(Ui::Scroll("IDC_LIST", -200));
    EXPECT_EQ((std::vector<ScrollEndEvent>{SCROLL_END_EVENT_END_BOTTOM, SCROLL_END_EVENT_END_TOP}), m_rows.edges);
}

// A grouped list with switch rows, as the settings screen builds it.
class Settings : public IGroupedListViewItemProvider, public IGroupedListViewItemEventListener {
public:
    std::vector<std::string> events;
    // Counts rows and group headers together, so 0 means that both kinds were all handed back.
    int live = 0;
    int switches = 3;
    int switchesAfterLongPress = -1;  // >= 0: the long-press listener rebuilds the list with that many
    int GetGroupCount() override { return 3; }
    // Only group 0 varies in size; groups 1 and 2 hold one item each.
    int GetItemCount(int group) override { return group == 0 ? switches : 1; }
    GroupItem* CreateGroupItem(int, int itemWidth) override
    {
        ++live;
        auto* item = new GroupItem();
        item->Construct(Dimension(itemWidth, 17));
        return item;
    }
    ListItemBase* CreateItem(int group, int item, int itemWidth) override
    {
        ++live;
        auto* row = new CustomItem();
        row->Construct(Dimension(itemWidth, 85), group == 0 ? LIST_ANNEX_STYLE_ONOFF_SLIDING : LIST_ANNEX_STYLE_NORMAL);
        // The element id equals the item index, so a tap on item 2 of group 0 reports element 2.
        row->AddElement(Rectangle(9, 4, itemWidth, 43), item, "Item " + std::to_string(group) + "." + std::to_string(item));
        return row;
    }
    bool DeleteItem(int, int, ListItemBase* item, int) override
    {
        --live;
        delete item;
        return true;
    }
    bool DeleteGroupItem(int, GroupItem* item, int) override
    {
        --live;
        delete item;
        return true;
    }
    void OnGroupedListViewItemStateChanged(GroupedListView& list, int group, int item, int element,
                                           ListItemStatus status) override
    {
        // Gives, for example, "0.2 e2 s2 on": group 0, item 2, element 2, status 2, with the check
        // state read during the callback.
        events.push_back(std::to_string(group) + "." + std::to_string(item) + " e" + std::to_string(element) + " s" +
                         std::to_string(status) + (list.IsItemChecked(group, item) ? " on" : " off"));
    }
    // The flag for the following tap is left as the list set it; the test shows that a tap then
    // follows if the row still exists.
    void OnGroupedListViewItemLongPressed(GroupedListView& list, int group, int item, int, bool&) override
    {
        events.push_back("long " + std::to_string(group) + "." + std::to_string(item));
        if (switchesAfterLongPress >= 0) {
            switches = switchesAfterLongPress;
            list.UpdateList();
        }
    }
};

// Shows a grouped list of settings in place of the plain list; the form owns it.
GroupedListView* ShowGrouped(Form& form, ListView& plain, Settings& settings)
{
    auto* grouped = new GroupedListView();
    grouped->Construct(Rectangle(0, 0, 480, 568));
    grouped->SetName("IDC_GROUPED");
    grouped->SetItemProvider(settings);
    grouped->AddGroupedListViewItemEventListener(settings);
    // Both lists have the same bounds, so the plain one is hidden before the grouped one takes its
    // place.
    plain.SetShowState(false);
    form.AddControl(*grouped);
    // The form is already on screen, so it is drawn again after the list was added.
    form.Draw();
    return grouped;
}

TEST_F(ListViewTest, GroupedRowsAreAddressedByGroupAndItemAndSwitchesToggle)
{
    // Unlike m_rows, this provider is a local and is gone before TearDown runs, so the form has to
    // be removed at the end of the test body.
    Settings settings;
    GroupedListView* grouped = ShowGrouped(*m_form, *m_list, settings);
    EXPECT_EQ(3, grouped->GetGroupCount());
    EXPECT_EQ(3, grouped->GetItemCountAt(0));

    ASSERT_TRUE(Ui::TapGroupItemElement("IDC_GROUPED", 0, 2, 2)) << Ui::LastError();
    ASSERT_TRUE(Ui::TapGroupItemElement("IDC_GROUPED", 0, 2, 2));
    ASSERT_TRUE(Ui::TapGroupItem("IDC_GROUPED", 2, 0));
    // The switch goes on with status 2 and off with status 3. The row in group 2 has no switch and
    // reports status 0 with no check.
    EXPECT_EQ((std::vector<std::string>{"0.2 e2 s2 on", "0.2 e2 s3 off", "2.0 e0 s0 off"}), settings.events);
    EXPECT_FALSE(Ui::TapGroupItem("IDC_GROUPED", 1, 1)) << "group 1 has one item";

    m_frame->RemoveControl(*m_form);  // rows go back through the provider while it exists
    EXPECT_EQ(0, settings.live);
}

TEST_F(ListViewTest, AGroupedTapAfterALongPressThatRebuiltTheListReadsTheNewRows)
{
    Settings settings;
    ShowGrouped(*m_form, *m_list, settings);

    settings.switchesAfterLongPress = 3;
    // The helper takes one flat index here: 2 comes out as group 0, item 2, so group headers are
    // not counted.
    ASSERT_TRUE(Ui::LongPressItem("IDC_GROUPED", 2, 2)) << Ui::LastError();
    // Group 0 shrinks to one item, which leaves no item 2 for the tap after the second long press.
    settings.switchesAfterLongPress = 1;
    ASSERT_TRUE(Ui::LongPressItem("IDC_GROUPED", 2, 2));
    EXPECT_EQ((std::vector<std::string>{"long 0.2", "0.2 e2 s2 on", "long 0.2"}), settings.events)
        << "no state follows for a row that no longer exists";

    m_frame->RemoveControl(*m_form);
    EXPECT_EQ(0, settings.live);
}

}  // namespace
