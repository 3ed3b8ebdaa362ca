/*
 * Remembers row flags sparsely: a row that was not set has no entry and reads as unchecked and
 * enabled. Keys are positions, so Trim drops entries by position and does not move the others.
 */
#pragma once
#include <functional>
#include <iterator>
#include <map>
#include <utility>

namespace pal::ui::controls::detail_list {

// Check and enabled states of rows, by (group, item).
class RowStates {
public:
    void SetChecked(int group, int item, bool checked) { m_checked[{group, item}] = checked; }
    bool IsChecked(int group, int item) const
    {
        // Looking up with find, not [], keeps a query from adding an entry.
        auto it = m_checked.find({group, item});
        return it != m_checked.end() && it->second;
    }
    void SetEnabled(int group, int item, bool enabled) { m_disabled[{group, item}] = !enabled; }
    bool IsEnabled(int group, int item) const
    {
        auto it = m_disabled.find({group, item});
        // The map holds the negated flag, so a missing entry means enabled.
        return it == m_disabled.end() || !it->second;
    }
    // Forgets the states of rows that no longer exist.
    void Trim(const std::function<bool(int group, int item)>& exists)
    {
        for (auto it = m_checked.begin(); it != m_checked.end();) {
            // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
            it = exists(it->first.first, it->first.second) ? std::next(it) : m_checked.erase(it);
        }
        for (auto it = m_disabled.begin(); it != m_disabled.end();) {
            it = exists(it->first.first, it->first.second) ? std::next(it) : m_disabled.erase(it);
        }
    }

private:
    std::map<std::pair<int, int>, bool> m_checked;
    std::map<std::pair<int, int>, bool> m_disabled;
};

}  // namespace pal::ui::controls::detail_list
