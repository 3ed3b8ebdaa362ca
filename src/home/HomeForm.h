#pragma once
// The main screen of an activated account: the recent conversations, newest first (unread ones set
// apart), an optional first row announcing contacts who joined, a search over the conversations, a
// menu per row, and the entries to the new-message picker, the edit screen and the more menu.
// Keep-alive: the object lives from its first display to the end of the run; showing it clears
// the navigation stack.
//
// Rows are built on demand by the list and re-fetched from the messaging engine on every refresh;
// the engine owns them, so no row pointer is kept across a refresh.
#include <memory>
#include <set>
#include <vector>

#include "Osp.h"
#include "common/TolvoForm.h"
#include "conversation/LastMessageObject.h"
#include "home/ConversationSearch.h"
#include "home/SearchContacts.h"
#include "pal/base/runtime/ITimerEventListener.h"
#include "pal/base/runtime/Timer.h"
#include "pal/graphics/EnrichedText.h"
#include "pal/graphics/TextElement.h"
#include "pal/system/IScreenEventListener.h"
#include "pal/ui/IActionEventListener.h"
#include "pal/ui/IKeypadEventListener.h"
#include "pal/ui/IOrientationEventListener.h"
#include "pal/ui/ITextEventListener.h"
#include "pal/ui/controls/ContextMenu.h"
#include "pal/ui/controls/IListViewItemEventListener.h"
#include "pal/ui/controls/IListViewItemProvider.h"
#include "pal/ui/controls/IScrollEventListener.h"
#include "pal/ui/controls/ISearchBarEventListener.h"
#include "pal/ui/controls/Popup.h"

namespace pal::graphics { class Bitmap; }
namespace pal::ui::controls {
class Button;
class CustomItem;
class Footer;
class Header;
class ListView;
class ScrollPanel;
class SearchBar;
}  // namespace pal::ui::controls

class HomeForm : public TolvoForm,
                 public Osp::Ui::Controls::IListViewItemEventListener,
                 public Osp::Ui::IActionEventListener,
                 public Osp::Ui::Controls::IListViewItemProvider,
                 public Osp::Ui::Controls::ISearchBarEventListener,
                 public Osp::Ui::ITextEventListener,
                 public Osp::Ui::IOrientationEventListener,
                 public Osp::Ui::IKeypadEventListener,
                 public Osp::Ui::Controls::IScrollEventListener,
                 public Osp::Base::Runtime::ITimerEventListener,
                 public Osp::System::IScreenEventListener {
public:
    enum Action {
        ACTION_EDIT = 1,
        ACTION_NEW = 2,
        ACTION_COMPOSE = 5,
        ACTION_SEARCH_CANCEL = 10,
        ACTION_MORE = 101,
        ACTION_SEARCH = 102,
        ACTION_OPEN = 2240,
        ACTION_DELETE = 2241,
        ACTION_SELECT_EDIT = 2242,
    };

    static constexpr int ITEM_HEIGHT = 96;
    static constexpr int SEARCH_BAR_HEIGHT = 81;
    static constexpr int WAIT_POPUP_MS = 2000;
    static constexpr const wchar_t* TITLE = L"Tolvo";
    static constexpr const wchar_t* EMPTY_TEXT = L"No Messages Yet";
    static constexpr const wchar_t* EMPTY_PICTURE = L"/Common/Home/NoMessages.png";
    static constexpr const wchar_t* NOTIFICATION_PICTURE = L"/Common/Notification/TolvoNotification.png";
    static constexpr const wchar_t* DEBUG_CODE = L"20486";
    static constexpr result E_EMPTY_PICTURE = 0xA000076F;

    HomeForm();
    ~HomeForm() override;

    result OnInitializing() override;
    result OnTerminating() override;
    result OnActivating(Osp::Base::Collection::IList* args) override;
    result OnDeactivating() override;
    void OnUpdateListView() override;
    void RefreshScreen() override;
    result OnDraw() override;
    void OnUserEventReceivedN(Osp::Base::RequestId requestId, Osp::Base::Collection::IList* pArgs) override;

    int GetItemCount() override;
    Osp::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Osp::Ui::Controls::ListItemBase* pItem, int itemWidth) override;

    void OnListViewItemStateChanged(Osp::Ui::Controls::ListView& listView, int index, int elementId,
                                    Osp::Ui::Controls::ListItemStatus status) override;
    void OnListViewItemLongPressed(Osp::Ui::Controls::ListView& listView, int index, int elementId,
                                   bool& invokeListViewItemCallback) override;
    void OnActionPerformed(const Osp::Ui::Control& source, int actionId) override;

    void OnSearchBarModeChanged(Osp::Ui::Controls::SearchBar& source, Osp::Ui::Controls::SearchBarMode mode) override;
    void OnTextValueChanged(const Osp::Ui::Control& source) override;
    void OnTextValueChangeCanceled(const Osp::Ui::Control& source) override;
    void OnKeypadOpened(Osp::Ui::Control& source) override;
    void OnKeypadClosed(Osp::Ui::Control& source) override;
    void OnKeypadActionPerformed(Osp::Ui::Control& source, Osp::Ui::KeypadAction keypadAction) override;
    void OnOrientationChanged(const Osp::Ui::Control& source, Osp::Ui::OrientationStatus orientationStatus) override;
    void OnScrollEndReached(Osp::Ui::Control& source, Osp::Ui::Controls::ScrollEndEvent type) override;
    void OnTimerExpired(Osp::Base::Runtime::Timer& timer) override;
    void OnScreenOn() override;
    void OnScreenOff() override {}

    // For tests and diagnostics.
    bool IsSearchMode() const { return m_searchMode; }
    bool IsEmptyState() const { return m_emptyState; }
    bool IsWaitPopupShown() const { return m_waitPopup != nullptr; }

private:
    [[nodiscard]] result BuildControls();
    void ComputeNotificationRow();
    void FetchRows();
    void RunSearch();
    [[nodiscard]] bool IsNotificationRow(int index) const;
    // The conversation of a list index (a search hit's row in search mode); null for none.
    [[nodiscard]] LastMessageObject* RowAt(int index);
    void BuildConversationItem(Osp::Ui::Controls::CustomItem& item, LastMessageObject& row, const MessageObject& shown);
    void AddHighlighted(Osp::Ui::Controls::CustomItem& item, int elementId, const Osp::Graphics::Rectangle& rect,
                        const Osp::Base::String& text, const Osp::Graphics::Font& font,
                        const Osp::Graphics::Color& color);
    void SetTitle();
    void UpdateFooter(bool content);
    void OpenConversation(int index);
    void DeletePressed();
    void SelectAndEditPressed();
    void Compose();
    void LeaveSearch();
    void EnterSearch();
    void ClearHits();
    void PlaceListBelowSearchBar();
    void PlaceListFullScreen();
    void UpdateAndDrawList();
    void showPopup(int kind, const Osp::Base::String& text);
    void hidePopup(int kind);
    [[nodiscard]] bool IsPortrait() const;

    int m_leadingRows = 0;
    int m_titleCount = 0;
    // Unread rows already counted in the title since the last rebuild (the list builds rows again
    // as they scroll back into view).
    std::set<int> m_countedUnread;
    bool m_searchMode = false;
    bool m_emptyState = false;
    bool m_notificationRow = false;
    int m_pressedRow = -1;
    int m_pressedElement = -1;
    std::unique_ptr<Osp::Graphics::Bitmap> m_emptyPicture;

    Osp::Ui::Controls::ListView* m_list = nullptr;
    Osp::Ui::Controls::ContextMenu* m_contextMenu = nullptr;  // a child of the form
    Osp::Ui::Controls::Button* m_composeButton = nullptr;
    Osp::Ui::Controls::Footer* m_footer = nullptr;
    Osp::Ui::Controls::Header* m_header = nullptr;
    Osp::Ui::Controls::SearchBar* m_searchBar = nullptr;
    Osp::Ui::Controls::ScrollPanel* m_scrollPanel = nullptr;
    std::unique_ptr<Osp::Ui::Controls::Popup> m_waitPopup;
    Osp::Base::Runtime::Timer m_popupTimer;

    std::vector<LastMessageObject*> m_rows;
    std::vector<ConversationSearch> m_hits;
    Osp::Graphics::TextElement m_beforeMatch;
    Osp::Graphics::TextElement m_match;
    Osp::Graphics::TextElement m_afterMatch;
    SearchContacts m_searchOperations;
};
