#pragma once
// Row events of a ListView. A tap at a point of row i reports the id of the topmost element under
// the point (-1 when none); a mark or switch row has already toggled its check state. A long press
// reports OnListViewItemLongPressed first; when the listener leaves invokeListViewItemCallback true
// (its value on entry), the tap event follows.
#include "pal/ui/controls/ListTypes.h"

namespace pal::ui::controls {

class ListView;

class IListViewItemEventListener {
public:
    virtual ~IListViewItemEventListener() = default;
    virtual void OnListViewItemStateChanged(ListView& listView, int index, int elementId, ListItemStatus status) = 0;
    virtual void OnListViewItemSwept(ListView&, int, SweepDirection) {}
    virtual void OnListViewContextItemStateChanged(ListView&, int, int, ListContextItemStatus) {}
    virtual void OnListViewItemLongPressed(ListView&, int, int, bool&) {}
};

}  // namespace pal::ui::controls
