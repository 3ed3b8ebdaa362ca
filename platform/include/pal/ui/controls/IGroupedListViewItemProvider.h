#pragma once
// Supplies a grouped list's group headers and rows; the same ownership as IListViewItemProvider.
namespace pal::ui::controls {

class GroupItem;
class ListItemBase;

class IGroupedListViewItemProvider {
public:
    virtual ~IGroupedListViewItemProvider() = default;
    virtual int GetGroupCount() = 0;
    virtual int GetItemCount(int groupIndex) = 0;
    virtual GroupItem* CreateGroupItem(int groupIndex, int itemWidth) = 0;
    virtual ListItemBase* CreateItem(int groupIndex, int itemIndex, int itemWidth) = 0;
    virtual bool DeleteItem(int groupIndex, int itemIndex, ListItemBase* pItem, int itemWidth) = 0;
    virtual bool DeleteGroupItem(int groupIndex, GroupItem* pItem, int itemWidth) = 0;
};

}  // namespace pal::ui::controls
