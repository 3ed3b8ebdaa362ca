#pragma once
// Supplies a list's rows. The list asks for rows lazily, for the rows in view (and rows a user
// scrolls to), in any order; it owns each row until it returns it through DeleteItem. A null row
// is shown as an empty row.
namespace pal::ui::controls {

class ListItemBase;

class IListViewItemProvider {
public:
    virtual ~IListViewItemProvider() = default;
    virtual int GetItemCount() = 0;
    virtual ListItemBase* CreateItem(int index, int itemWidth) = 0;
    virtual bool DeleteItem(int index, ListItemBase* pItem, int itemWidth) = 0;
};

}  // namespace pal::ui::controls
