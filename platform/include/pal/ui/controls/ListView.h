#pragma once
// A scrolling list of rows supplied by an IListViewItemProvider.
//
// Contracts:
// - UpdateList hands every built row back through DeleteItem, asks GetItemCount, then builds the
//   rows that fit in the list's height from the scroll position (CreateItem(index, list width)).
// - ScrollToItem(i) makes row i visible, building it; rows that leave the view are handed back.
// - Check states belong to the list, by index; UpdateList keeps them while the count allows.
// - Rows still built when the list is destroyed are deleted by the list: when a form or popup is
//   destroyed its provider may already be gone. The frame hands a form's rows back through the
//   provider before it destroys the form.
// - Taps, long presses and sweeps: see IListViewItemEventListener. Touch listeners of the list hear
//   the press and release first (positions relative to the list).
#include <memory>
#include <vector>

#include "pal/graphics/Color.h"
#include "pal/ui/Control.h"
#include "pal/ui/controls/ListTypes.h"

namespace pal::ui::controls {

class IListViewItemEventListener;
class IListViewItemProvider;
class IScrollEventListener;
class ListItemBase;
namespace detail_list { class ListWindow; }

class ListView : public Control {
public:
    ListView();
    ~ListView() override;

    result Construct(const pal::graphics::Rectangle& rect, bool itemDivider = true, bool fastScroll = false);
    result SetItemProvider(IListViewItemProvider& provider);
    result AddListViewItemEventListener(IListViewItemEventListener& listener);
    result RemoveListViewItemEventListener(IListViewItemEventListener& listener);
    result AddScrollEventListener(IScrollEventListener& listener);
    result RemoveScrollEventListener(IScrollEventListener& listener);

    result UpdateList();
    result RefreshList(int index, ListRefreshType type);
    result ScrollToItem(int index);
    int GetItemCount() const;
    int GetTopDrawnItemIndex() const;
    int GetBottomDrawnItemIndex() const;
    result SetItemChecked(int index, bool check);
    bool IsItemChecked(int index) const;
    result SetItemEnabled(int index, bool enable);
    bool IsItemEnabled(int index) const;
    result SetSweepEnabled(bool enable);

    result SetItemDividerColor(const pal::graphics::Color& color);
    result SetBackgroundColor(const pal::graphics::Color& color);
    pal::graphics::Color GetBackgroundColor() const { return m_background; }
    result SetTextOfEmptyList(const pal::base::String& text);
    result SetTextColorOfEmptyList(const pal::graphics::Color& color);

private:
    friend class pal::ui::detail::ControlPeer;
    void Describe(pal::ui::detail::ViewNode& node) const override;
    void OnLayoutOrientationChanged(bool landscape) override;
    void BeforeDraw() override;
    void HandleTap(const pal::graphics::Point& local) override;
    void HandleLongPress(const pal::graphics::Point& local) override;
    void RowTapped(int flat, const pal::graphics::Point& rowPoint, bool longPress);
    void NotifyScrollEnd(int edge);
    void ReleaseRow(int flat, ListItemBase* pItem);

    std::unique_ptr<detail_list::ListWindow> m_window;
    bool m_needsUpdate = false;
    bool m_releasing = false;
    IListViewItemProvider* m_pProvider = nullptr;
    std::vector<IListViewItemEventListener*> m_itemListeners;
    std::vector<IScrollEventListener*> m_scrollListeners;
    pal::graphics::Color m_background{255, 255, 255, 255};
    pal::graphics::Color m_divider{215, 215, 215, 255};
    bool m_itemDivider = true;
    bool m_sweepEnabled = false;
    pal::base::String m_emptyText;
    pal::graphics::Color m_emptyTextColor{114, 114, 114, 255};
};

}  // namespace pal::ui::controls
