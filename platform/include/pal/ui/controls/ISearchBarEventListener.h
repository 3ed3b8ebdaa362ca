#pragma once
// Search-bar mode changes: entering input mode (a tap on the bar or SetMode(1)) reports the new
// mode, then opens the keypad; leaving it (SetMode(0), the bar's cancel) closes the keypad first.
#include "pal/graphics/Dimension.h"

namespace pal::ui::controls {

class SearchBar;

enum SearchBarMode {
    SEARCH_BAR_MODE_NORMAL = 0,
    SEARCH_BAR_MODE_INPUT = 1,
};

class ISearchBarEventListener {
public:
    virtual ~ISearchBarEventListener() = default;
    virtual void OnSearchBarModeChanged(SearchBar& source, SearchBarMode mode) = 0;
    virtual void OnSearchBarContentAreaResized(SearchBar&, pal::graphics::Dimension&) {}
};

}  // namespace pal::ui::controls
