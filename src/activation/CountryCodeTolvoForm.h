#pragma once
// The country picker, pushed over the phone-number screen: every country of the table in one list
// and, while a search text is typed, the countries whose names hold it (ignoring letter case) in a
// second list. A tap hands [IDD code, name, ISO code] back with FormManager::Back; the back key
// returns without a choice. The full list always shows the whole table, so its taps are answered
// by table row.
#include <memory>

#include "Osp.h"
#include "activation/SearchListListener.h"
#include "common/TolvoForm.h"
#include "pal/ui/IActionEventListener.h"
#include "pal/ui/IKeypadEventListener.h"
#include "pal/ui/IOrientationEventListener.h"
#include "pal/ui/ITextEventListener.h"
#include "pal/ui/controls/IListViewItemEventListener.h"
#include "pal/ui/controls/IListViewItemProvider.h"
#include "pal/ui/controls/ISearchBarEventListener.h"
#include "pal/ui/controls/ListView.h"
#include "pal/ui/controls/ScrollPanel.h"
#include "pal/ui/controls/SearchBar.h"

class CountryCodeTolvoForm : public TolvoForm,
                             public Osp::Ui::Controls::IListViewItemProvider,
                             public Osp::Ui::Controls::IListViewItemEventListener,
                             public Osp::Ui::Controls::ISearchBarEventListener,
                             public Osp::Ui::IKeypadEventListener,
                             public Osp::Ui::ITextEventListener,
                             public Osp::Ui::IOrientationEventListener,
                             public Osp::Ui::IActionEventListener {
public:
    static constexpr int ACTION_CANCEL = 10;
    static constexpr int ROW_HEIGHT = 68;
    static constexpr int ROW_TEXT_SIZE = 30;
    static constexpr int SEARCH_BAR_HEIGHT = 81;

    CountryCodeTolvoForm();
    ~CountryCodeTolvoForm() override;

    static Osp::Base::String getCountryName(int value);
    static Osp::Base::String getCountryCode(int value);
    // A row: "+" and the IDD code at x 10, the name at x 90.
    static Osp::Ui::Controls::ListItemBase* CreateRowN(const Osp::Base::String& iddCode, const Osp::Base::String& name,
                                                       int itemWidth);
    // Hands the choice back to the phone-number screen.
    static void ChooseCountry(const Osp::Base::String& iddCode, const Osp::Base::String& name,
                              const Osp::Base::String& isoCode);

    result OnInitializing() override;

    int GetItemCount() override;
    Osp::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Osp::Ui::Controls::ListItemBase* pItem, int itemWidth) override;
    void OnListViewItemStateChanged(Osp::Ui::Controls::ListView& listView, int index, int elementId,
                                    Osp::Ui::Controls::ListItemStatus status) override;
    void OnSearchBarModeChanged(Osp::Ui::Controls::SearchBar& source, Osp::Ui::Controls::SearchBarMode mode) override;
    void OnKeypadOpened(Osp::Ui::Control&) override {}
    void OnKeypadClosed(Osp::Ui::Control& source) override;
    void OnKeypadActionPerformed(Osp::Ui::Control& source, Osp::Ui::KeypadAction keypadAction) override;
    void OnTextValueChanged(const Osp::Ui::Control& source) override;
    void OnOrientationChanged(const Osp::Ui::Control& source, Osp::Ui::OrientationStatus status) override;
    void OnActionPerformed(const Osp::Ui::Control& source, int actionId) override;

    // The result list's rows (for tests and the screen itself).
    const SearchListListener& GetSearchResults() const { return *m_pSearchListListener; }
    bool IsSearching() const { return m_isSearching; }

private:
    void ShowFullList();
    void LayOut(bool inputMode);

    bool m_isSearching = false;
    Osp::Ui::Controls::ListView* m_pListView = nullptr;
    Osp::Ui::Controls::ListView* m_pSearchResultListView = nullptr;
    Osp::Ui::Controls::ScrollPanel* m_pScrollPanel = nullptr;
    Osp::Ui::Controls::SearchBar* m_pSearchBar = nullptr;
    std::unique_ptr<SearchListListener> m_pSearchListListener;
};
