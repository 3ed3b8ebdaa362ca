#pragma once
// The rows of a list that are built: those in view from the scroll position, as a phone list keeps
// them. Rows are addressed by a flat index; building and handing back go through the owner's
// callbacks (the provider). Check and enabled states are kept by key (group, item) so they survive
// rebuilding.
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "RowStates_p.h"
#include "pal/ui/controls/ListTypes.h"

namespace pal::ui::controls {
class ListItemBase;
}

namespace pal::ui::controls::detail_list {

class ListWindow {
public:
    using Create = std::function<ListItemBase*(int flat)>;
    using Release = std::function<void(int flat, ListItemBase* item)>;

    // A row without an item (the provider gave none) and a row not built yet count this high.
    static constexpr int DEFAULT_ROW_HEIGHT = 100;

    ListWindow(Create create, Release release) : m_create(std::move(create)), m_release(std::move(release)) {}
    ListWindow(const ListWindow&) = delete;
    ListWindow& operator=(const ListWindow&) = delete;

    // Hands every built row back, then takes the new row count; the scroll position is kept when it
    // still fits.
    void Reset(int count);
    void ReleaseAll();
    void SetViewHeight(int height) { m_viewHeight = height; }
    int GetViewHeight() const { return m_viewHeight; }
    int GetCount() const { return m_count; }

    // Builds the rows in view and hands back the others.
    void Build();
    // Makes the row visible (it becomes the first row when above the view, the last when below).
    void ScrollTo(int flat);
    // Moves the view by rows; returns -1 when it reached the top edge, +1 the bottom edge, 0 else.
    int Scroll(int rows);
    int GetTop() const { return m_top; }
    int GetBottom() const;  // the last built row, -1 when none

    bool IsBuilt(int flat) const { return m_built.count(flat) != 0; }
    ListItemBase* GetItem(int flat) const;
    // Built rows in order with their offset from the list's top.
    std::vector<std::pair<int, int>> GetBuiltRows() const;
    int GetRowHeight(int flat) const;
    // The built row under y (list coordinates); -1 when none.
    int RowAt(int y) const;
    // The built row under y and y's offset inside it; false when none.
    bool RowUnder(int y, int& flat, int& yInRow) const;
    // The list's height changed: the rows in view follow (a list not built yet stays so).
    void FitView(int height);
    // What a tap on a row reports: a mark or switch row toggles (checked is updated) and reports
    // its new state; other rows are selected.
    static ListItemStatus TapStatus(const ListItemBase* item, bool& checked);

    bool IsBusy() const { return m_busy; }
    RowStates& States() { return m_states; }
    const RowStates& States() const { return m_states; }

private:
    void Ensure(int flat);
    int HeightOf(int flat) const;

    Create m_create;
    Release m_release;
    std::map<int, ListItemBase*> m_built;
    std::map<int, int> m_heights;
    int m_count = 0;
    int m_top = 0;
    int m_viewHeight = 0;
    bool m_busy = false;
    RowStates m_states;
};

}  // namespace pal::ui::controls::detail_list
