/*
 * Shows groups of rows by laying headers and items out as one flat sequence, which the private row
 * methods work on, while the public methods and the listeners use (group, item) pairs. FlatIndex
 * turns a pair into a flat row, so both sides depend on the same group sizes. Rows come from the
 * provider and are handed back to it.
 */
#pragma once
// A list of groups, each a header row (GroupItem) followed by its rows, supplied by an
// IGroupedListViewItemProvider; rows are addressed by (group, item). Same building, ownership and
// event order as ListView.
#include <memory>
#include <vector>

#include "pal/graphics/Color.h"
#include "pal/ui/Control.h"
#include "pal/ui/controls/ListTypes.h"

namespace pal::ui::controls {

class IGroupedListViewItemEventListener;
class IGroupedListViewItemProvider;
class IScrollEventListener;
class ListItemBase;
namespace detail_list { class ListWindow; }

class GroupedListView : public Control {
public:
    GroupedListView();
    // Has to be defined where ListWindow is complete, because m_window's unique_ptr deletes an
    // object that is only forward-declared here.
    ~GroupedListView() override;

    result Construct(const pal::graphics::Rectangle& rect, bool itemDivider = true, bool fastScroll = false);
    result SetItemProvider(IGroupedListViewItemProvider& provider);
    result AddGroupedListViewItemEventListener(IGroupedListViewItemEventListener& listener);
    result RemoveGroupedListViewItemEventListener(IGroupedListViewItemEventListener& listener);
    result AddScrollEventListener(IScrollEventListener& listener);
    result RemoveScrollEventListener(IScrollEventListener& listener);

    result UpdateList();
    result ScrollToItem(int groupIndex, int itemIndex);
    int GetGroupCount() const;
    int GetItemCountAt(int groupIndex) const;
    result SetItemChecked(int groupIndex, int itemIndex, bool check);
    bool IsItemChecked(int groupIndex, int itemIndex) const;
    result SetItemEnabled(int groupIndex, int itemIndex, bool enable);
    bool IsItemEnabled(int groupIndex, int itemIndex) const;

    result SetSectionColor(const pal::graphics::Color& color);
    pal::graphics::Color GetSectionColor() const { return m_section; }
    result SetItemDividerColor(const pal::graphics::Color& color);
    result SetBackgroundColor(const pal::graphics::Color& color);

private:
    friend class pal::ui::detail::ControlPeer;
    void Describe(pal::ui::detail::ViewNode& node) const override;
    void OnLayoutOrientationChanged(bool landscape) override;
    void BeforeDraw() override;
    void HandleTap(const pal::graphics::Point& local) override;
    void HandleLongPress(const pal::graphics::Point& local) override;
    // flat counts headers as well as items. With groups of 2 and 3 items, flat 0 and 3 are the
    // headers and flat 5 is (1, 1).
    void RowTapped(int flat, const pal::graphics::Point& rowPoint, bool longPress);
    void NotifyScrollEnd(int edge);
    // pItem may be either kind of row; the provider takes headers back through DeleteGroupItem and
    // items through DeleteItem, so the flat index has to tell them apart.
    void ReleaseRow(int flat, ListItemBase* pItem);
    // Flat row index of (group, item); item -1 is the group's header. -1 when outside.
    int FlatIndex(int groupIndex, int itemIndex) const;

    std::unique_ptr<detail_list::ListWindow> m_window;
    bool m_needsUpdate = false;
    bool m_releasing = false;
    // Not owned; null until a provider is set.
    IGroupedListViewItemProvider* m_pProvider = nullptr;
    // Flat rows depend on these sizes: if group 0 grows from 2 to 3 items, the header of group 1
    // moves from flat 3 to flat 4.
    std::vector<int> m_groupSizes;
    std::vector<IGroupedListViewItemEventListener*> m_itemListeners;
    std::vector<IScrollEventListener*> m_scrollListeners;
    pal::graphics::Color m_section{215, 215, 215, 255};
    pal::graphics::Color m_background{255, 255, 255, 255};
    pal::graphics::Color m_divider{215, 215, 215, 255};
};

}  // namespace pal::ui::controls
