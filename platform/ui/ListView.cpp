/*
 * Shows a provider's items as a scrolling list and leaves the choice of built rows to a
 * ListWindow, whose create and release callbacks lead back to the provider. Setting a provider
 * only marks the list stale; UpdateList, run later from BeforeDraw or ScrollToItem, asks for the
 * count and builds the rows in view. Taps are mapped to a row by the window, then RowTapped stores
 * the check state and notifies the listeners. Check and enabled states are kept by index, apart
 * from the row objects, so they outlive a rebuild.
 */
#include "pal/ui/controls/ListView.h"

#include "pal/ui/controls/CustomItem.h"
#include "pal/ui/controls/IListViewItemEventListener.h"
#include "pal/ui/controls/IListViewItemProvider.h"
#include "pal/ui/controls/IScrollEventListener.h"
#include "ControlPeer_p.h"
#include "Dispatch_p.h"
#include "ListWindow_p.h"

namespace pal::ui::controls {

ListView::ListView()
    : m_window(std::make_unique<detail_list::ListWindow>(
          [this](int flat) -> ListItemBase* {
              // Without a provider the row stays null and takes the default height.
              if (m_pProvider == nullptr) {
                  return nullptr;
              }
              pal::runtime::EventLoop::CallbackScope scope;
              return m_pProvider->CreateItem(flat, GetWidth());
          },
          [this](int flat, ListItemBase* pItem) { ReleaseRow(flat, pItem); }))
{
}

ListView::~ListView()
{
    // The provider may be the form or popup being destroyed: delete the rows ourselves.
    m_pProvider = nullptr;
    m_window->ReleaseAll();
}

void ListView::ReleaseRow(int flat, ListItemBase* pItem)
{
    // A row the provider gave no item for is still recorded as built, so null arrives here too.
    if (pItem == nullptr) {
        return;
    }
    // Exactly one side frees the item: true from DeleteItem means the provider has dealt with it,
    // while false, or having no provider, leaves the delete to the list.
    bool deleted = false;
    if (m_pProvider != nullptr) {
        pal::runtime::EventLoop::CallbackScope scope;
        deleted = m_pProvider->DeleteItem(flat, pItem, GetWidth());
    }
    if (!deleted) {
        delete pItem;
    }
}

result ListView::Construct(const pal::graphics::Rectangle& rect, bool itemDivider, bool)
{
    m_itemDivider = itemDivider;
    return SetBounds(rect);
}

result ListView::SetItemProvider(IListViewItemProvider& provider)
{
    // The old provider must get its rows back before the pointer changes, because ReleaseRow hands
    // them to whatever m_pProvider holds at that moment.
    if (m_pProvider != nullptr && m_pProvider != &provider) {
        m_window->ReleaseAll();
    }
    m_pProvider = &provider;
    // The new provider is not called here; the next draw or ScrollToItem does the update.
    m_needsUpdate = true;
    return E_SUCCESS;
}

result ListView::AddListViewItemEventListener(IListViewItemEventListener& listener)
{
    return detail::AddListener(m_itemListeners, listener);
}

result ListView::RemoveListViewItemEventListener(IListViewItemEventListener& listener)
{
    return detail::RemoveListener(m_itemListeners, listener);
}

result ListView::AddScrollEventListener(IScrollEventListener& listener)
{
    return detail::AddListener(m_scrollListeners, listener);
}

result ListView::RemoveScrollEventListener(IScrollEventListener& listener)
{
    return detail::RemoveListener(m_scrollListeners, listener);
}

result ListView::UpdateList()
{
    // The window is busy while Build runs. A provider that calls UpdateList from CreateItem is
    // refused here, since releasing rows at that point would disturb the loop that is building
    // them.
    if (m_window->IsBusy()) {
        return E_INVALID_STATE;
    }
    m_needsUpdate = false;
    int count = 0;
    if (m_pProvider != nullptr) {
        // Old rows go back before the provider is asked for its new count. A count of 0 also
        // brings the top row to 0, so the rebuilt list starts at its first item.
        m_window->Reset(0);
        pal::runtime::EventLoop::CallbackScope scope;
        count = m_pProvider->GetItemCount();
    }
    m_window->Reset(count);
    // The predicate holds for items that still exist: with a count of 3, those are 0 to 2.
    m_window->States().Trim([count](int, int item) { return item < count; });
    // Build fills rows up to the view height, so the height has to be set first.
    m_window->SetViewHeight(GetHeight());
    m_window->Build();
    MarkChanged();
    return E_SUCCESS;
}

result ListView::RefreshList(int index, ListRefreshType type)
{
    // Only a modified row has its index checked. The other refresh types may follow a change in
    // the number of items, so the index cannot be judged by the old count.
    if (type == LIST_REFRESH_TYPE_ITEM_MODIFY) {
        if (index < 0 || index >= GetItemCount()) {
            return E_OUT_OF_RANGE;
        }
        // A row that is not built has nothing stale to replace; it is created afresh when it comes
        // into view.
        if (!m_window->IsBuilt(index)) {
            return E_SUCCESS;
        }
    }
    return UpdateList();
}

result ListView::ScrollToItem(int index)
{
    // A pending update must run before the range check. Until the first update the count is 0 and
    // every index would be refused.
    if (m_needsUpdate) {
        UpdateList();
    }
    if (index < 0 || index >= GetItemCount()) {
        return E_OUT_OF_RANGE;
    }
    m_window->SetViewHeight(GetHeight());
    m_window->ScrollTo(index);
    MarkChanged();
    return E_SUCCESS;
}

int ListView::GetItemCount() const { return m_window->GetCount(); }

// The window's top is 0 even when it has no rows, so the empty list is told apart by its count.
int ListView::GetTopDrawnItemIndex() const { return m_window->GetCount() == 0 ? -1 : m_window->GetTop(); }

int ListView::GetBottomDrawnItemIndex() const { return m_window->GetBottom(); }

result ListView::SetItemChecked(int index, bool check)
{
    if (index < 0 || index >= GetItemCount()) {
        return E_OUT_OF_RANGE;
    }
    // The state belongs to the index, so a row outside the view can be checked as well.
    m_window->States().SetChecked(0, index, check);
    MarkChanged();
    return E_SUCCESS;
}

bool ListView::IsItemChecked(int index) const { return m_window->States().IsChecked(0, index); }

result ListView::SetItemEnabled(int index, bool enable)
{
    if (index < 0 || index >= GetItemCount()) {
        return E_OUT_OF_RANGE;
    }
    m_window->States().SetEnabled(0, index, enable);
    return E_SUCCESS;
}

bool ListView::IsItemEnabled(int index) const { return m_window->States().IsEnabled(0, index); }

result ListView::SetSweepEnabled(bool enable)
{
    m_sweepEnabled = enable;
    return E_SUCCESS;
}

result ListView::SetItemDividerColor(const pal::graphics::Color& color)
{
    m_divider = color;
    return E_SUCCESS;
}

result ListView::SetBackgroundColor(const pal::graphics::Color& color)
{
    m_background = color;
    MarkChanged();
    return E_SUCCESS;
}

result ListView::SetTextOfEmptyList(const pal::base::String& text)
{
    m_emptyText = text;
    return E_SUCCESS;
}

result ListView::SetTextColorOfEmptyList(const pal::graphics::Color& color)
{
    m_emptyTextColor = color;
    return E_SUCCESS;
}

void ListView::BeforeDraw()
{
    // UpdateList takes the current height itself, so FitView is needed only when the rows are
    // otherwise up to date.
    if (m_needsUpdate) {
        UpdateList();
    } else {
        m_window->FitView(GetHeight());
    }
}

void ListView::OnLayoutOrientationChanged(bool)
{
    // Rows are built for the list's width: a turned list builds them again.
    if (m_pProvider != nullptr && m_window->GetCount() > 0) {
        UpdateList();
    }
}

void ListView::Describe(pal::ui::detail::ViewNode& node) const
{
    node.kind = "ListView";
    node.background = m_background;
    node.Prop("count", GetItemCount());
    if (GetItemCount() == 0 && !m_emptyText.IsEmpty()) {
        node.text = m_emptyText;
        node.textColor = m_emptyTextColor;
    }
    for (auto& [flat, offset] : m_window->GetBuiltRows()) {
        pal::ui::detail::ViewRow row;
        row.address = std::to_string(flat);
        row.rect = pal::graphics::Rectangle(0, offset, GetWidth(), m_window->GetRowHeight(flat));
        row.checked = m_window->States().IsChecked(0, flat);
        row.enabled = m_window->States().IsEnabled(0, flat);
        ListItemBase* item = m_window->GetItem(flat);
        // A row without an item is still described, with its default height, so the rows below
        // keep their offsets.
        row.empty = item == nullptr;
        pal::ui::detail::ControlPeer::DescribeItem(item, row);
        node.rows.push_back(std::move(row));
    }
}

}  // namespace pal::ui::controls

namespace pal::ui::controls {

void ListView::HandleTap(const pal::graphics::Point& local)
{
    int flat = -1;
    int yInRow = 0;
    if (m_window->RowUnder(local.y, flat, yInRow)) {
        // Only y is made relative to the row; rows start at the list's left edge, so x stays as it
        // is.
        RowTapped(flat, pal::graphics::Point(local.x, yInRow), false);
    }
}

void ListView::HandleLongPress(const pal::graphics::Point& local)
{
    int flat = -1;
    int yInRow = 0;
    if (m_window->RowUnder(local.y, flat, yInRow)) {
        RowTapped(flat, pal::graphics::Point(local.x, yInRow), true);
    }
}

void ListView::RowTapped(int index, const pal::graphics::Point& rowPoint, bool longPress)
{
    // The id is taken before any listener runs, because a listener may destroy the list and the id
    // can still be looked up afterwards.
    const std::uint64_t id = pal::ui::detail::ControlPeer::Id(*this);
    ListItemBase* item = m_window->GetItem(index);
    auto* custom = dynamic_cast<CustomItem*>(item);
    // The element is found from the row-relative point; rows that are not a CustomItem report -1.
    const int elementId = custom != nullptr ? custom->GetElementIdAt(rowPoint) : -1;
    if (longPress) {
        // A listener may set this to false to keep the long press from also acting as a tap.
        bool invoke = true;
        pal::ui::detail::Notify(id, m_itemListeners, [this, index, elementId, &invoke](IListViewItemEventListener& l) {
            l.OnListViewItemLongPressed(*this, index, elementId, invoke);
        });
        // The alive check comes before any further use of a member, as the list may be gone by
        // now.
        if (!invoke || !pal::ui::detail::UiState::Get().IsAlive(id)) {
            return;
        }
        // The listener may have rebuilt the rows: the pressed one is looked up again.
        if (index >= GetItemCount()) {
            return;
        }
        item = m_window->GetItem(index);
    }
    // A disabled row still reports a long press above, but neither toggles nor reports a state
    // change.
    if (!IsItemEnabled(index)) {
        return;
    }
    bool checked = IsItemChecked(index);
    // TapStatus may flip checked through its reference, so it must run before the state is stored.
    // An unchecked mark row turns false into true and reports LIST_ITEM_STATUS_CHECKED; a normal
    // row keeps its value and reports LIST_ITEM_STATUS_SELECTED.
    const ListItemStatus status = detail_list::ListWindow::TapStatus(item, checked);
    // Stored before the listeners run, so one that calls IsItemChecked sees the new value.
    m_window->States().SetChecked(0, index, checked);
    // Nothing may use the list after this call, since a listener may have destroyed it.
    pal::ui::detail::Notify(id, m_itemListeners, [this, index, elementId, status](IListViewItemEventListener& l) {
        l.OnListViewItemStateChanged(*this, index, elementId, status);
    });
}

void ListView::NotifyScrollEnd(int edge)
{
    // edge follows the result of ListWindow::Scroll: -1 for the top, 1 for the bottom, 0 for
    // neither.
    if (edge == 0) {
        return;
    }
    const ScrollEndEvent type = edge < 0 ? SCROLL_END_EVENT_END_TOP : SCROLL_END_EVENT_END_BOTTOM;
    pal::ui::detail::Notify(pal::ui::detail::ControlPeer::Id(*this), m_scrollListeners,
                            [this, type](IScrollEventListener& l) { l.OnScrollEndReached(*this, type); });
}

}  // namespace pal::ui::controls
