/*
 * Shows grouped rows by numbering them in one flat sequence, in which a group contributes its
 * header row and then its items. UpdateList asks the provider for the counts, keeps them in
 * m_groupSizes and rebuilds the ListWindow, which calls back into this class to create and release
 * rows. Checked and enabled states are stored by group and item, not by flat index. A tap goes
 * from a point to a flat row, then to a group and item, and finally to the listeners.
 */
#include "pal/ui/controls/GroupedListView.h"

#include "pal/ui/controls/CustomItem.h"
#include "pal/ui/controls/GroupItem.h"
#include "pal/ui/controls/IGroupedListViewItemEventListener.h"
#include "pal/ui/controls/IGroupedListViewItemProvider.h"
#include "pal/ui/controls/IScrollEventListener.h"
#include "ControlPeer_p.h"
#include "Dispatch_p.h"
#include "ListWindow_p.h"

namespace pal::ui::controls {

namespace {
// (group, item) of a flat row; item -1 is the group's header.
std::pair<int, int> Address(const std::vector<int>& groupSizes, int flat)
{
    // Takes whole groups off the index until it falls inside one. With sizes {2, 3}, flat 4 loses
    // the 3 rows of group 0 and the remaining 1 gives (1, 0); flat 3 leaves 0, the header (1, -1).
    for (size_t group = 0; group < groupSizes.size(); ++group) {
        const int rows = 1 + groupSizes[group];
        if (flat < rows) {
            return {static_cast<int>(group), flat - 1};
        }
        flat -= rows;
    }
    // An index past the last row also gives item -1, so a negative item alone does not prove that
    // the group is valid.
    return {-1, -1};
}
}  // namespace

// Both callbacks turn the flat index into an address through m_groupSizes, so the sizes must
// describe the same rows that the window is working on.
GroupedListView::GroupedListView()
    : m_window(std::make_unique<detail_list::ListWindow>(
          [this](int flat) -> ListItemBase* {
              if (m_pProvider == nullptr) {
                  return nullptr;
              }
              auto [group, item] = Address(m_groupSizes, flat);
              // Marks provider code as running inside a callback, so a form removed from there is
              // deleted later and not under this call.
              pal::runtime::EventLoop::CallbackScope scope;
              if (item < 0) {
                  return m_pProvider->CreateGroupItem(group, GetWidth());
              }
              return m_pProvider->CreateItem(group, item, GetWidth());
          },
          [this](int flat, ListItemBase* pItem) { ReleaseRow(flat, pItem); }))
{
}

GroupedListView::~GroupedListView()
{
    // With the pointer cleared, ReleaseRow skips the provider and deletes the items itself, so
    // this must come before ReleaseAll.
    m_pProvider = nullptr;  // see ListView: the provider may be gone
    m_window->ReleaseAll();
}

// Offers the item to the provider that made it. A true answer means the provider has disposed of
// it; otherwise it is deleted here, so only one side frees it.
void GroupedListView::ReleaseRow(int flat, ListItemBase* pItem)
{
    if (pItem == nullptr) {
        return;
    }
    bool deleted = false;
    if (m_pProvider != nullptr) {
        auto [group, item] = Address(m_groupSizes, flat);
        pal::runtime::EventLoop::CallbackScope scope;
        if (item < 0) {
            // The cast relies on header rows having come from CreateGroupItem.
            deleted = m_pProvider->DeleteGroupItem(group, static_cast<GroupItem*>(pItem), GetWidth());
        } else {
            deleted = m_pProvider->DeleteItem(group, item, pItem, GetWidth());
        }
    }
    if (!deleted) {
        delete pItem;
    }
}

result GroupedListView::Construct(const pal::graphics::Rectangle& rect, bool, bool) { return SetBounds(rect); }

result GroupedListView::SetItemProvider(IGroupedListViewItemProvider& provider)
{
    // Rows made by the old provider go back while m_pProvider still points to it. Setting the same
    // provider again keeps the rows until the next update.
    if (m_pProvider != nullptr && m_pProvider != &provider) {
        m_window->ReleaseAll();
    }
    m_pProvider = &provider;
    // The provider is not asked for anything yet; the rebuild waits for BeforeDraw, ScrollToItem
    // or a direct UpdateList.
    m_needsUpdate = true;
    return E_SUCCESS;
}

result GroupedListView::AddGroupedListViewItemEventListener(IGroupedListViewItemEventListener& listener)
{
    return detail::AddListener(m_itemListeners, listener);
}

result GroupedListView::RemoveGroupedListViewItemEventListener(IGroupedListViewItemEventListener& listener)
{
    return detail::RemoveListener(m_itemListeners, listener);
}

result GroupedListView::AddScrollEventListener(IScrollEventListener& listener)
{
    return detail::AddListener(m_scrollListeners, listener);
}

result GroupedListView::RemoveScrollEventListener(IScrollEventListener& listener)
{
    return detail::RemoveListener(m_scrollListeners, listener);
}

result GroupedListView::UpdateList()
{
    // A refused call returns before m_needsUpdate is cleared, so a pending update stays pending.
    if (m_window->IsBusy()) {
        return E_INVALID_STATE;
    }
    m_needsUpdate = false;
    // The window is emptied before m_groupSizes is cleared, because ReleaseRow needs the old sizes
    // to tell the provider which row it gets back.
    m_window->Reset(0);
    m_groupSizes.clear();
    int rows = 0;
    if (m_pProvider != nullptr) {
        pal::runtime::EventLoop::CallbackScope scope;
        const int groups = m_pProvider->GetGroupCount();
        for (int group = 0; group < groups; ++group) {
            // A negative count is taken as an empty group, which still has its header. Sizes {2,
            // 3} make 3 + 4 = 7 rows.
            const int items = std::max(0, m_pProvider->GetItemCount(group));
            m_groupSizes.push_back(items);
            rows += 1 + items;
        }
    }
    m_window->Reset(rows);
    const std::vector<int> sizes = m_groupSizes;
    // The test holds for addresses that still exist after the update: with sizes {2, 3}, (1, 2)
    // passes and (1, 3) does not.
    m_window->States().Trim([&sizes](int group, int item) {
        return group >= 0 && group < static_cast<int>(sizes.size()) && item < sizes[static_cast<size_t>(group)];
    });
    m_window->SetViewHeight(GetHeight());
    m_window->Build();
    MarkChanged();
    return E_SUCCESS;
}

// The inverse of Address: skips the rows of earlier groups, then the header. With sizes {2, 3},
// (1, 0) gives 3 + 1 + 0 = 4. Item -1 is accepted and gives the header, here 3; an address outside
// the list gives -1.
int GroupedListView::FlatIndex(int groupIndex, int itemIndex) const
{
    if (groupIndex < 0 || groupIndex >= static_cast<int>(m_groupSizes.size()) || itemIndex < -1 ||
        itemIndex >= m_groupSizes[static_cast<size_t>(groupIndex)]) {
        return -1;
    }
    int flat = 0;
    for (int group = 0; group < groupIndex; ++group) {
        flat += 1 + m_groupSizes[static_cast<size_t>(group)];
    }
    return flat + 1 + itemIndex;
}

result GroupedListView::ScrollToItem(int groupIndex, int itemIndex)
{
    // A pending rebuild runs first, or the address would be checked against outdated or empty
    // sizes.
    if (m_needsUpdate) {
        UpdateList();
    }
    const int flat = FlatIndex(groupIndex, itemIndex);
    if (flat < 0) {
        return E_OUT_OF_RANGE;
    }
    m_window->SetViewHeight(GetHeight());
    m_window->ScrollTo(flat);
    MarkChanged();
    return E_SUCCESS;
}

// This is the count taken at the last UpdateList, not the provider's present answer.
int GroupedListView::GetGroupCount() const { return static_cast<int>(m_groupSizes.size()); }

int GroupedListView::GetItemCountAt(int groupIndex) const
{
    if (groupIndex < 0 || groupIndex >= GetGroupCount()) {
        return -1;
    }
    return m_groupSizes[static_cast<size_t>(groupIndex)];
}

result GroupedListView::SetItemChecked(int groupIndex, int itemIndex, bool check)
{
    // FlatIndex accepts -1 for a header, so the second test is what keeps headers from getting a
    // checked state.
    if (FlatIndex(groupIndex, itemIndex) < 0 || itemIndex < 0) {
        return E_OUT_OF_RANGE;
    }
    m_window->States().SetChecked(groupIndex, itemIndex, check);
    MarkChanged();
    return E_SUCCESS;
}

bool GroupedListView::IsItemChecked(int groupIndex, int itemIndex) const
{
    return m_window->States().IsChecked(groupIndex, itemIndex);
}

result GroupedListView::SetItemEnabled(int groupIndex, int itemIndex, bool enable)
{
    if (FlatIndex(groupIndex, itemIndex) < 0 || itemIndex < 0) {
        return E_OUT_OF_RANGE;
    }
    m_window->States().SetEnabled(groupIndex, itemIndex, enable);
    return E_SUCCESS;
}

bool GroupedListView::IsItemEnabled(int groupIndex, int itemIndex) const
{
    return m_window->States().IsEnabled(groupIndex, itemIndex);
}

result GroupedListView::SetSectionColor(const pal::graphics::Color& color)
{
    // Describe reports this colour for the list as a whole and for its header rows.
    m_section = color;
    MarkChanged();
    return E_SUCCESS;
}

result GroupedListView::SetItemDividerColor(const pal::graphics::Color& color)
{
    m_divider = color;
    return E_SUCCESS;
}

result GroupedListView::SetBackgroundColor(const pal::graphics::Color& color)
{
    m_background = color;
    return E_SUCCESS;
}

void GroupedListView::BeforeDraw()
{
    // A pending update builds the rows here, before drawing; otherwise the existing ones are only
    // fitted to the present height.
    if (m_needsUpdate) {
        UpdateList();
    } else {
        m_window->FitView(GetHeight());
    }
}

void GroupedListView::OnLayoutOrientationChanged(bool)
{
    // Rows are created for a given width, which a rotation changes, so they are made anew. A list
    // without rows has nothing to replace.
    if (m_pProvider != nullptr && m_window->GetCount() > 0) {
        UpdateList();
    }
}

void GroupedListView::Describe(pal::ui::detail::ViewNode& node) const
{
    node.kind = "GroupedListView";
    node.background = m_section;
    node.Prop("groups", GetGroupCount());
    for (auto& [flat, offset] : m_window->GetBuiltRows()) {
        auto [group, item] = Address(m_groupSizes, flat);
        pal::ui::detail::ViewRow row;
        row.header = item < 0;
        // The header of group 1 has the address "1" and its first item "1.0".
        row.address = row.header ? std::to_string(group) : std::to_string(group) + "." + std::to_string(item);
        row.rect = pal::graphics::Rectangle(0, offset, GetWidth(), m_window->GetRowHeight(flat));
        row.checked = !row.header && m_window->States().IsChecked(group, item);
        row.enabled = row.header || m_window->States().IsEnabled(group, item);
        ListItemBase* pItem = m_window->GetItem(flat);
        row.empty = pItem == nullptr;
        if (row.header) {
            row.background = m_section;
        }
        pal::ui::detail::ControlPeer::DescribeItem(pItem, row);
        node.rows.push_back(std::move(row));
    }
}

}  // namespace pal::ui::controls

namespace pal::ui::controls {

void GroupedListView::HandleTap(const pal::graphics::Point& local)
{
    int flat = -1;
    int yInRow = 0;
    // The point passed on keeps its x but takes y from the top of the row, because GetElementIdAt
    // is asked about a place within the item.
    if (m_window->RowUnder(local.y, flat, yInRow)) {
        RowTapped(flat, pal::graphics::Point(local.x, yInRow), false);
    }
}

void GroupedListView::HandleLongPress(const pal::graphics::Point& local)
{
    int flat = -1;
    int yInRow = 0;
    if (m_window->RowUnder(local.y, flat, yInRow)) {
        RowTapped(flat, pal::graphics::Point(local.x, yInRow), true);
    }
}

// A tap changes the item's state and reports it. A long press is reported first and then goes on
// as a tap, unless a listener sets invoke to false.
void GroupedListView::RowTapped(int flat, const pal::graphics::Point& rowPoint, bool longPress)
{
    auto [group, item] = Address(m_groupSizes, flat);
    if (item < 0) {
        return;  // a group header reports nothing
    }
    // Taken before listeners run, since one of them may destroy this list.
    const std::uint64_t id = pal::ui::detail::ControlPeer::Id(*this);
    ListItemBase* pItem = m_window->GetItem(flat);
    auto* custom = dynamic_cast<CustomItem*>(pItem);
    // Only a CustomItem can name the element under the point; for other items the listeners get
    // -1.
    const int elementId = custom != nullptr ? custom->GetElementIdAt(rowPoint) : -1;
    if (longPress) {
        bool invoke = true;
        pal::ui::detail::Notify(id, m_itemListeners,
                                [this, group = group, item = item, elementId, &invoke](IGroupedListViewItemEventListener& l) {
                                    l.OnGroupedListViewItemLongPressed(*this, group, item, elementId, invoke);
                                });
        // The list must be known to be alive before a member is touched again, hence the return
        // before FlatIndex.
        if (!invoke || !pal::ui::detail::UiState::Get().IsAlive(id)) {
            return;
        }
        // The listener may have rebuilt the rows: the pressed one is looked up again.
        const int rebuilt = FlatIndex(group, item);
        if (rebuilt < 0) {
            return;
        }
        pItem = m_window->GetItem(rebuilt);
    }
    // Comes after the long-press part, so a disabled item still reports long presses but never a
    // state change.
    if (!IsItemEnabled(group, item)) {
        return;
    }
    bool checked = IsItemChecked(group, item);
    const ListItemStatus status = detail_list::ListWindow::TapStatus(pItem, checked);
    // Stored before the listeners run, so one that calls IsItemChecked sees the new state.
    m_window->States().SetChecked(group, item, checked);
    pal::ui::detail::Notify(id, m_itemListeners,
                            [this, group = group, item = item, elementId, status](IGroupedListViewItemEventListener& l) {
                                l.OnGroupedListViewItemStateChanged(*this, group, item, elementId, status);
                            });
}

void GroupedListView::NotifyScrollEnd(int edge)
{
    // The sign tells the end: negative for the top, positive for the bottom, and 0 for no end
    // reached.
    if (edge == 0) {
        return;
    }
    const ScrollEndEvent type = edge < 0 ? SCROLL_END_EVENT_END_TOP : SCROLL_END_EVENT_END_BOTTOM;
    pal::ui::detail::Notify(pal::ui::detail::ControlPeer::Id(*this), m_scrollListeners,
                            [this, type](IScrollEventListener& l) { l.OnScrollEndReached(*this, type); });
}

}  // namespace pal::ui::controls
