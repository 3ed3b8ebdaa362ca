/*
 * Receives row events addressed by (group, item). Only the state change must be implemented; the
 * other events have empty bodies.
 */
#pragma once
// Row events of a GroupedListView, in the order of IListViewItemEventListener.
#include "pal/ui/controls/ListTypes.h"

namespace pal::ui::controls {

class GroupedListView;

class IGroupedListViewItemEventListener {
public:
    virtual ~IGroupedListViewItemEventListener() = default;
    virtual void OnGroupedListViewItemStateChanged(GroupedListView& listView, int groupIndex, int itemIndex,
                                                   int elementId, ListItemStatus status) = 0;
    virtual void OnGroupedListViewContextItemStateChanged(GroupedListView&, int, int, int, ListContextItemStatus) {}
    virtual void OnGroupedListViewItemSwept(GroupedListView&, int, int, SweepDirection) {}
    // The bool is passed by reference so that the listener can answer: setting it to false stops
    // the tap event that would follow.
    virtual void OnGroupedListViewItemLongPressed(GroupedListView&, int, int, int, bool&) {}
};

}  // namespace pal::ui::controls
