/*
 * Keeps just the rows near the scroll position built and works out their offsets by adding up
 * heights. m_top drives it all: Scroll and ScrollTo move it, then Build creates rows from there
 * until the view is full and releases the rest. A row's real height is known only once it is
 * built, so ScrollTo builds rows in order to measure them. Items are held as plain pointers and
 * are disposed of through the release callback.
 */
#include "ListWindow_p.h"

#include <algorithm>
#include <set>

#include "pal/ui/controls/ListItemBase.h"

namespace pal::ui::controls::detail_list {

void ListWindow::ReleaseAll()
{
    std::map<int, ListItemBase*> built;
    // The map is emptied before the callbacks run, so one that calls back into the window finds no
    // rows and none is released twice.
    built.swap(m_built);
    for (auto& [flat, item] : built) {
        m_release(flat, item);
    }
    m_heights.clear();
}

void ListWindow::Reset(int count)
{
    ReleaseAll();
    m_count = std::max(0, count);
    // With the top at 8 and a new count of 5, the top becomes 4; with a count of 0 it becomes 0.
    if (m_top >= m_count) {
        m_top = std::max(0, m_count - 1);
    }
}

void ListWindow::Ensure(int flat)
{
    if (m_built.count(flat) != 0) {
        return;
    }
    ListItemBase* item = m_create(flat);
    // A null item is recorded too, so the provider is not asked again on each Build.
    m_built[flat] = item;
    m_heights[flat] = item != nullptr && item->GetSize().height > 0 ? item->GetSize().height : DEFAULT_ROW_HEIGHT;
}

int ListWindow::HeightOf(int flat) const
{
    auto it = m_heights.find(flat);
    // Build keeps the heights of rows it releases, so a row scrolled out of view still counts with
    // its measured height until ReleaseAll.
    return it == m_heights.end() ? DEFAULT_ROW_HEIGHT : it->second;
}

int ListWindow::GetRowHeight(int flat) const { return HeightOf(flat); }

void ListWindow::Build()
{
    if (m_busy) {
        return;  // a provider asking for an update while rows are being built
    }
    m_busy = true;
    std::set<int> wanted;
    if (m_count > 0) {
        m_top = std::clamp(m_top, 0, m_count - 1);
        int y = 0;
        // At least one row is built even when the view height is 0. With a height of 250 and rows
        // of 100, three rows are built and y ends at 300.
        for (int flat = m_top; flat < m_count && (y < m_viewHeight || wanted.empty()); ++flat) {
            Ensure(flat);
            wanted.insert(flat);
            y += HeightOf(flat);
        }
        // At the end of the list the view is filled from above instead of leaving a gap.
        while (y < m_viewHeight && m_top > 0) {
            // With five rows of 100, a view of 250 and the top at 4, y starts at 100 and the top
            // moves to 3 and then 2, where y is 300.
            --m_top;
            Ensure(m_top);
            wanted.insert(m_top);
            y += HeightOf(m_top);
        }
    }
    // Collected first because erasing from m_built inside the loop over it would invalidate the
    // iterator.
    std::vector<std::pair<int, ListItemBase*>> leaving;
    for (auto& [flat, item] : m_built) {
        if (wanted.count(flat) == 0) {
            leaving.emplace_back(flat, item);
        }
    }
    for (auto& [flat, item] : leaving) {
        // Erased before the callback, so the window no longer holds a pointer to an item being
        // disposed of.
        m_built.erase(flat);
        m_release(flat, item);
    }
    m_busy = false;
}

void ListWindow::ScrollTo(int flat)
{
    if (flat < 0 || flat >= m_count) {
        return;
    }
    if (flat < m_top) {
        m_top = flat;
    } else {
        // Is the row already entirely in view?
        int y = 0;
        for (int i = m_top; i < flat; ++i) {
            y += HeightOf(i);
        }
        // Walks upwards from the target to find the highest top that still shows it whole. With a
        // view of 250, rows of 100 and target 4, row 3 fits (200) but row 2 does not (300), so the
        // top becomes 3.
        if (y + HeightOf(flat) > m_viewHeight || !IsBuilt(flat)) {
            Ensure(flat);
            int top = flat;
            int height = HeightOf(flat);
            while (top > 0) {
                // Built before its height is compared, or an unmeasured row would count with the
                // default height. Extra rows are released by the final Build.
                Ensure(top - 1);
                if (height + HeightOf(top - 1) > m_viewHeight) {
                    break;
                }
                --top;
                height += HeightOf(top);
            }
            m_top = std::max(m_top, top);
            if (m_top > flat) {
                m_top = flat;
            }
        }
    }
    Build();
}

int ListWindow::Scroll(int rows)
{
    // An empty list is at both edges, so the direction asked for picks the answer.
    if (m_count == 0) {
        return rows < 0 ? -1 : 1;
    }
    m_top = std::clamp(m_top + rows, 0, m_count - 1);
    // Build may pull the top back to fill the view, so the edges are tested only afterwards.
    Build();
    if (rows < 0 && m_top == 0) {
        return -1;
    }
    if (rows > 0 && GetBottom() == m_count - 1) {
        return 1;  // the last row is in view: the list cannot move further
    }
    return 0;
}

bool ListWindow::RowUnder(int y, int& flat, int& yInRow) const
{
    for (auto& [row, offset] : GetBuiltRows()) {
        // The lower bound belongs to the row and the upper one to the next: with rows of 100, y =
        // 100 hits the second row at offset 0.
        if (y >= offset && y < offset + HeightOf(row)) {
            flat = row;
            yInRow = y - offset;
            return true;
        }
    }
    return false;
}

void ListWindow::FitView(int height)
{
    if (m_viewHeight != height && m_count > 0) {
        m_viewHeight = height;
        Build();
    }
}

ListItemStatus ListWindow::TapStatus(const ListItemBase* item, bool& checked)
{
    // A row without an item counts as a normal one, so a tap selects it.
    const ListAnnexStyle annex = item != nullptr ? item->GetAnnexStyle() : LIST_ANNEX_STYLE_NORMAL;
    if (annex == LIST_ANNEX_STYLE_MARK || annex == LIST_ANNEX_STYLE_ONOFF_SLIDING || annex == LIST_ANNEX_STYLE_RADIO) {
        checked = !checked;
        return checked ? LIST_ITEM_STATUS_CHECKED : LIST_ITEM_STATUS_UNCHECKED;
    }
    return LIST_ITEM_STATUS_SELECTED;
}

// The map is ordered by index, so its last key is the lowest row on screen.
int ListWindow::GetBottom() const { return m_built.empty() ? -1 : m_built.rbegin()->first; }

ListItemBase* ListWindow::GetItem(int flat) const
{
    auto it = m_built.find(flat);
    return it == m_built.end() ? nullptr : it->second;
}

std::vector<std::pair<int, int>> ListWindow::GetBuiltRows() const
{
    std::vector<std::pair<int, int>> rows;
    int y = 0;
    // Offsets are counted from the top row and stop at the first row not built, so the result has
    // no gaps.
    for (int flat = m_top; flat < m_count && m_built.count(flat) != 0; ++flat) {
        rows.emplace_back(flat, y);
        y += HeightOf(flat);
    }
    return rows;
}

int ListWindow::RowAt(int y) const
{
    int flat = -1;
    int yInRow = 0;
    return RowUnder(y, flat, yInRow) ? flat : -1;
}

}  // namespace pal::ui::controls::detail_list
