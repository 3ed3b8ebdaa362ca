#pragma once
// Values shared by the list views and their items.
namespace pal::ui::controls {

// What sits at the right end of a row: nothing, a check mark, or an on/off switch. A tap on a row
// with a mark or a switch toggles its check state before the item event is reported.
enum ListAnnexStyle {
    LIST_ANNEX_STYLE_NORMAL = 0,
    LIST_ANNEX_STYLE_MARK = 1,
    LIST_ANNEX_STYLE_ONOFF_SLIDING = 2,
    LIST_ANNEX_STYLE_DETAILED = 3,
    LIST_ANNEX_STYLE_RADIO = 4,
};

enum ListItemDrawingStatus {
    LIST_ITEM_DRAWING_STATUS_NORMAL = 0,
    LIST_ITEM_DRAWING_STATUS_PRESSED = 1,
    LIST_ITEM_DRAWING_STATUS_HIGHLIGHTED = 2,
};

// What an item event reports: a plain row is selected; a mark or switch row is checked or unchecked
// (its new state).
enum ListItemStatus {
    LIST_ITEM_STATUS_SELECTED = 0,
    LIST_ITEM_STATUS_HIGHLIGHTED = 1,
    LIST_ITEM_STATUS_CHECKED = 2,
    LIST_ITEM_STATUS_UNCHECKED = 3,
    LIST_ITEM_STATUS_MORE = 4,
};

enum ListContextItemStatus {
    LIST_CONTEXT_ITEM_STATUS_SELECTED = 0,
    LIST_CONTEXT_ITEM_STATUS_HIGHLIGHTED = 1,
};

enum SweepDirection {
    SWEEP_DIRECTION_LEFT = 0,
    SWEEP_DIRECTION_RIGHT = 1,
};

enum ScrollEndEvent {
    SCROLL_END_EVENT_END_TOP = 0,
    SCROLL_END_EVENT_END_BOTTOM = 1,
    SCROLL_END_EVENT_END_LEFT = 2,
    SCROLL_END_EVENT_END_RIGHT = 3,
};

enum ListRefreshType {
    LIST_REFRESH_TYPE_ITEM_ADD = 0,
    LIST_REFRESH_TYPE_ITEM_REMOVE = 1,
    LIST_REFRESH_TYPE_ITEM_MODIFY = 2,
};

}  // namespace pal::ui::controls
