#pragma once
// The rows and taps of the country picker's result list: the countries whose names hold the
// search text, each with its own dialling code, name and country value.
#include <vector>

#include "Osp.h"
#include "pal/base/String.h"
#include "pal/ui/controls/IListViewItemEventListener.h"
#include "pal/ui/controls/IListViewItemProvider.h"

class SearchListListener : public Osp::Ui::Controls::IListViewItemEventListener,
                           public Osp::Ui::Controls::IListViewItemProvider {
public:
    void AddToList(const Osp::Base::String& iddCode, const Osp::Base::String& name, int value);
    void CleanList();

    int GetItemCount() override;
    Osp::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Osp::Ui::Controls::ListItemBase* pItem, int itemWidth) override;
    // Hands [IDD code, name, ISO code] of the row back to the phone-number screen.
    void OnListViewItemStateChanged(Osp::Ui::Controls::ListView& listView, int index, int elementId,
                                    Osp::Ui::Controls::ListItemStatus status) override;

    int GetValueAt(int index) const;

private:
    std::vector<Osp::Base::String> m_iddCodes;
    std::vector<Osp::Base::String> m_names;
    std::vector<int> m_values;
};
