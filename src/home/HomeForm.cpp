#include "home/HomeForm.h"

#include <algorithm>

#include "common/BuildButton.h"
#include "common/DataManager.h"
#include "common/DebugLog.h"
#include "common/FormManager.h"
#include "common/UiConstants.h"
#include "common/Utils.h"
#include "conversation/ConversationManager.h"
#include "home/AddLastConversation.h"
#include "home/ContactsManager.h"
#include "home/UserContact.h"
#include "network/TolvoApi.h"
#include "notification/NotificationHandle.h"
#include "pal/base/Integer.h"
#include "pal/base/LongLong.h"
#include "pal/base/collection/ArrayList.h"
#include "pal/graphics/Bitmap.h"
#include "pal/graphics/Canvas.h"
#include "pal/graphics/Font.h"
#include "pal/system/PowerManager.h"
#include "pal/ui/Touch.h"
#include "pal/ui/controls/Button.h"
#include "pal/ui/controls/CustomItem.h"
#include "pal/ui/controls/Footer.h"
#include "pal/ui/controls/FooterItem.h"
#include "pal/ui/controls/Header.h"
#include "pal/ui/controls/Label.h"
#include "pal/ui/controls/ListView.h"
#include "pal/ui/controls/ScrollPanel.h"
#include "pal/ui/controls/SearchBar.h"
#include "settings/SettingsStore.h"

using Osp::Base::String;
using Osp::Base::Collection::ArrayList;
using Osp::Base::Collection::IList;
using Osp::Graphics::Color;
using Osp::Graphics::Dimension;
using Osp::Graphics::Rectangle;
using namespace Osp::Ui;
using namespace Osp::Ui::Controls;

namespace {

// Row rectangles of the 96-pixel rows: photo, name, message, time.
const std::vector<Rectangle> PORTR_READ = {
    Rectangle(15, 5, 75, 85), Rectangle(105, 3, 235, 51), Rectangle(106, 30, 225, 51), Rectangle(345, 18, 105, 51)};
const std::vector<Rectangle> LANDS_READ = {
    Rectangle(15, 5, 75, 85), Rectangle(105, 3, 550, 51), Rectangle(106, 27, 225, 51), Rectangle(660, 17, 105, 51)};
const std::vector<Rectangle> PORTR_UNREAD = {
    Rectangle(15, 5, 75, 85), Rectangle(105, 13, 235, 51), Rectangle(106, 42, 225, 51), Rectangle(325, 18, 125, 51)};
const std::vector<Rectangle> LANDS_UNREAD = {
    Rectangle(15, 5, 75, 85), Rectangle(105, 13, 550, 51), Rectangle(106, 42, 225, 51), Rectangle(640, 17, 125, 51)};

const Rectangle NOTIFICATION_TITLE_RECT(100, 10, 300, 42);
const Rectangle NOTIFICATION_DESCRIPTION_RECT(100, 37, 300, 42);
const Rectangle NOTIFICATION_ICON_RECT(30, 18, 50, 50);

const Color BLACK(0, 0, 0);
const Color MATCH_COLOR(32, 176, 240);
const Color EMPTY_TEXT_COLOR(114, 114, 114);
const Color WAIT_POPUP_COLOR(227, 218, 230);
const Color BUTTON_NORMAL(77, 33, 91);
const Color BUTTON_PRESSED(55, 23, 71);
const Color WHITE(255, 255, 255);

// Names and messages are laid out in the width of their rectangles, at most this tall.
constexpr int TEXT_BOX_HEIGHT = 85;
const Dimension WAIT_POPUP_SIZE(384, 142);
constexpr int SEARCH_FOOTER_POSITION = 2;
constexpr int EDIT_FOOTER_POSITION = 3;
// The list height under the search bar leaves room for the bar's shadow.
constexpr double SEARCH_BAR_OFFSET = 81.6;
constexpr int INPUT_MODE_LIST_HEIGHT = 306;
constexpr int EMPTY_PICTURE_Y_PORTRAIT = 280;
constexpr int EMPTY_PICTURE_Y_LANDSCAPE = 115;
constexpr int EMPTY_TEXT_ABOVE_PICTURE = 85;
constexpr int EMPTY_TEXT_LANDSCAPE_SHIFT = 17;
constexpr int EMPTY_TEXT_HEIGHT = 51;
constexpr int ARGS_CAPACITY = 10;

void DeleteList(IList* list)
{
    if (list != nullptr) {
        list->RemoveAll(true);
        delete list;
    }
}

void RemoveFooterAction(Footer& footer, int actionId)
{
    for (int i = footer.GetItemCount() - 1; i >= 0; --i) {
        if (footer.GetItemActionId(i) == actionId) {
            (void)footer.RemoveItemAt(i);
        }
    }
}

bool HasFooterAction(const Footer& footer, int actionId)
{
    for (int i = 0; i < footer.GetItemCount(); ++i) {
        if (footer.GetItemActionId(i) == actionId) {
            return true;
        }
    }
    return false;
}

void AddFooterAction(Footer& footer, int position, int actionId, const wchar_t* text)
{
    if (HasFooterAction(footer, actionId)) {
        return;
    }
    FooterItem item;
    (void)item.Construct(actionId);
    (void)item.SetText(String(text));
    if (position <= footer.GetItemCount()) {
        (void)footer.InsertItemAt(position, item);
    } else {
        (void)footer.AddItem(item);
    }
}

// The contact of a stored number: the service contact carrying it, else the address-book contact
// its Contacts row maps it to.
UserContact* FindContact(const String& phone)
{
    ContactsManager* contacts = ContactsManager::GetInstance();
    UserContact* contact = contacts->GetTolvoContact(phone);
    if (contact != nullptr) {
        return contact;
    }
    String original;
    if (IsFailed(DataManager::GetInstance()->GetContactByPhone(phone, original))) {
        return nullptr;
    }
    return contacts->GetContact(original);
}

String PlusNumber(const String& phone)
{
    return String(L"+") + phone;
}

}  // namespace

HomeForm::HomeForm() : TolvoForm(String(L"HOME_FORM"), true, false) {}

HomeForm::~HomeForm()
{
    (void)m_popupTimer.Cancel();
    Osp::System::PowerManager::RemoveScreenEventListener(*this);
}

result HomeForm::OnInitializing()
{
    DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"begin");
    (void)AddKeyEventListener(*this);
    NotificationHandle::GetInstance()->ResetBadgeNumber();
    (void)AddOrientationEventListener(*this);
    (void)Osp::System::PowerManager::SetScreenEventListener(*this);
    (void)m_popupTimer.Construct(*this);
    FetchRows();
    ConversationManager::GetInstance()->CancelImageUploading();

    const result r = BuildControls();
    ComputeNotificationRow();

    m_emptyPicture.reset(Utils::GetImageN(String(EMPTY_PICTURE)));
    if (!m_emptyPicture) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"the empty-list picture is missing");
        return E_EMPTY_PICTURE;
    }
    m_emptyState = m_rows.empty() && !m_notificationRow;

    Osp::Graphics::Font font;
    (void)font.Construct(Osp::Graphics::FONT_STYLE_BOLD, 16);
    Osp::Graphics::TextElement* elements[] = {&m_beforeMatch, &m_match, &m_afterMatch};
    for (Osp::Graphics::TextElement* element : elements) {
        (void)element->Construct(String(L" "));
        (void)element->SetFont(font);
        (void)element->SetTextColor(BLACK);
    }
    (void)m_match.SetTextColor(MATCH_COLOR);

    if (m_list != nullptr) {
        (void)m_list->UpdateList();
    }
    RequestRedraw(false);
    DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"end: %x", r);
    return r;
}

result HomeForm::BuildControls()
{
    m_list = dynamic_cast<ListView*>(GetControl(String(L"ID_LISTVIEW"), true));
    if (m_list != nullptr) {
        (void)m_list->SetItemProvider(*this);
        (void)m_list->AddListViewItemEventListener(*this);
    }

    m_scrollPanel = dynamic_cast<ScrollPanel*>(GetControl(String(L"ID_SCROLLPANEL"), true));
    if (m_scrollPanel != nullptr) {
        (void)m_scrollPanel->SetBackgroundColor(WHITE);
    }
    // Scroll ends are reported by the list inside the panel.
    if (m_list != nullptr) {
        (void)m_list->AddScrollEventListener(*this);
    }

    result r = E_SUCCESS;
    m_footer = GetFooter();
    if (m_footer == nullptr) {
        r = E_INVALID_STATE;
    } else {
        (void)m_footer->AddActionEventListener(*this);
    }
    m_header = GetHeader();
    if (m_header == nullptr) {
        r = IsFailed(r) ? r : E_INVALID_STATE;
    } else {
        (void)m_header->SetStyle(HEADER_STYLE_TITLE);
        (void)m_header->SetTitleText(String(TITLE));
    }

    BuildButton compose(*this, String(L"ID_BUTTON_COMPOSE"), *this, ACTION_COMPOSE);
    m_composeButton = compose.GetButton();
    if (m_composeButton != nullptr) {
        (void)m_composeButton->SetShowState(false);
    }

    m_searchBar = dynamic_cast<SearchBar*>(GetControl(String(L"ID_SEARCHBAR"), true));
    if (m_searchBar != nullptr) {
        (void)m_searchBar->AddSearchBarEventListener(*this);
        (void)m_searchBar->AddTextEventListener(*this);
        (void)m_searchBar->AddKeypadEventListener(*this);
        (void)m_searchBar->AddActionEventListener(*this);
        (void)m_searchBar->SetButton(String(L"Cancel"), ACTION_SEARCH_CANCEL);
        (void)m_searchBar->SetButtonColor(SEARCH_BAR_BUTTON_STATUS_NORMAL, BUTTON_NORMAL);
        (void)m_searchBar->SetButtonColor(SEARCH_BAR_BUTTON_STATUS_PRESSED, BUTTON_PRESSED);
        (void)m_searchBar->SetButtonColor(SEARCH_BAR_BUTTON_STATUS_HIGHLIGHTED, BUTTON_PRESSED);
        (void)m_searchBar->SetButtonTextColor(SEARCH_BAR_BUTTON_STATUS_NORMAL, WHITE);
        (void)m_searchBar->SetButtonTextColor(SEARCH_BAR_BUTTON_STATUS_PRESSED, WHITE);
        (void)m_searchBar->SetButtonTextColor(SEARCH_BAR_BUTTON_STATUS_HIGHLIGHTED, WHITE);
        (void)m_searchBar->SetContentAreaVisible(false);
        (void)m_searchBar->SetShowState(false);
    }

    auto* menu = new ContextMenu();
    (void)menu->Construct(Osp::Graphics::Point(0, 0), CONTEXT_MENU_STYLE_LIST);
    (void)menu->SetColor(UiConstants::CONTEXTMENU_BG);
    (void)menu->AddActionEventListener(*this);
    (void)menu->AddItem(String(L"Open"), ACTION_OPEN);
    (void)menu->AddItem(String(L"Select & Edit"), ACTION_SELECT_EDIT);
    (void)menu->AddItem(String(L"Delete"), ACTION_DELETE);
    (void)menu->SetShowState(false);
    if (IsFailed(AddControl(*menu))) {
        delete menu;
    } else {
        m_contextMenu = menu;
    }
    return r;
}

result HomeForm::OnTerminating()
{
    (void)m_popupTimer.Cancel();
    m_waitPopup.reset();
    m_emptyPicture.reset();
    ClearHits();
    if (m_contextMenu != nullptr) {
        (void)RemoveControl(*m_contextMenu);
        m_contextMenu = nullptr;
    }
    Osp::System::PowerManager::RemoveScreenEventListener(*this);
    return E_SUCCESS;
}

result HomeForm::OnActivating(IList* /*args*/)
{
    hidePopup(0);
    RefreshScreen();
    return E_SUCCESS;
}

result HomeForm::OnDeactivating()
{
    if (m_waitPopup) {
        hidePopup(0);
    }
    (void)m_popupTimer.Cancel();
    return E_SUCCESS;
}

void HomeForm::OnUpdateListView()
{
    RefreshScreen();
    if (m_list != nullptr && m_list->GetItemCount() >= 1) {
        (void)m_list->ScrollToItem(0);
        showPopup(0, String(L"Loading..."));
        (void)m_popupTimer.Start(WAIT_POPUP_MS);
    }
}

void HomeForm::FetchRows()
{
    m_rows = ConversationManager::GetInstance()->GetLastMessages();
}

void HomeForm::RunSearch()
{
    const String text = m_searchBar != nullptr ? m_searchBar->GetText() : String();
    m_searchOperations.SearchContentConversation(m_rows, m_hits, text);
}

void HomeForm::ClearHits()
{
    m_hits.clear();
}

void HomeForm::ComputeNotificationRow()
{
    m_notificationRow = !m_searchMode && NotificationHandle::GetInstance()->NewNotifications() &&
                        SettingsStore::GetInstance()->IsJoinNotificationEnabled();
    m_leadingRows = m_notificationRow ? 1 : 0;
}

bool HomeForm::IsPortrait() const
{
    const OrientationStatus status = GetOrientationStatus();
    return status != ORIENTATION_STATUS_LANDSCAPE && status != ORIENTATION_STATUS_LANDSCAPE_REVERSE;
}

void HomeForm::RefreshScreen()
{
    FetchRows();
    if (m_searchMode) {
        RunSearch();
    }
    ComputeNotificationRow();

    const bool content = !m_rows.empty() || m_notificationRow;
    UpdateFooter(content);

    if (m_composeButton != nullptr) {
        (void)m_composeButton->SetShowState(!content);
    }
    if (m_header != nullptr) {
        (void)m_header->SetShowState(content && !m_searchMode);
    }
    if (m_list != nullptr) {
        (void)m_list->SetShowState(content);
    }
    if (m_scrollPanel != nullptr) {
        (void)m_scrollPanel->SetShowState(content);
    }
    PlaceListFullScreen();
    m_emptyState = !content;

    if (m_searchMode && m_searchBar != nullptr) {
        (void)m_searchBar->SetMode(SEARCH_BAR_MODE_INPUT);
        (void)m_searchBar->SetShowState(true);
        (void)m_searchBar->ShowKeypad();
        PlaceListBelowSearchBar();
    }

    m_titleCount = 0;
    m_countedUnread.clear();
    UpdateAndDrawList();

    ConversationManager* engine = ConversationManager::GetInstance();
    if (engine->AccountHasBeenDeactivated()) {
        m_emptyState = true;
        engine->SetAccountDeactivating(false);
    }
    (void)Draw();
}

void HomeForm::UpdateFooter(bool content)
{
    if (m_footer == nullptr) {
        return;
    }
    if (content) {
        AddFooterAction(*m_footer, SEARCH_FOOTER_POSITION, ACTION_SEARCH, L"Search");
        AddFooterAction(*m_footer, EDIT_FOOTER_POSITION, ACTION_EDIT, L"Edit");
    } else {
        RemoveFooterAction(*m_footer, ACTION_SEARCH);
        RemoveFooterAction(*m_footer, ACTION_EDIT);
    }
}

void HomeForm::PlaceListFullScreen()
{
    const Rectangle client = GetClientAreaBounds();
    if (m_scrollPanel != nullptr) {
        (void)m_scrollPanel->SetBounds(0, 0, client.width, client.height);
    }
    if (m_list != nullptr) {
        (void)m_list->SetBounds(0, 0, client.width, client.height);
    }
}

void HomeForm::PlaceListBelowSearchBar()
{
    const Rectangle client = GetClientAreaBounds();
    const int height = std::max(0, static_cast<int>(client.height - SEARCH_BAR_OFFSET));
    if (m_scrollPanel != nullptr) {
        (void)m_scrollPanel->SetBounds(0, SEARCH_BAR_HEIGHT, client.width, height);
    }
    if (m_list != nullptr) {
        (void)m_list->SetBounds(0, 0, client.width, height);
    }
}

void HomeForm::UpdateAndDrawList()
{
    if (m_list != nullptr) {
        (void)m_list->UpdateList();
        (void)m_list->Draw();
    }
}

result HomeForm::OnDraw()
{
    if (m_emptyState) {
        const Rectangle client = GetClientAreaBounds();
        const bool portrait = IsPortrait();
        const int pictureY = portrait ? EMPTY_PICTURE_Y_PORTRAIT : EMPTY_PICTURE_Y_LANDSCAPE;
        if (m_scrollPanel != nullptr) {
            (void)m_scrollPanel->SetShowState(false);
        }
        if (m_header != nullptr) {
            (void)m_header->SetShowState(false);
        }
        if (m_list != nullptr) {
            (void)m_list->SetShowState(false);
        }
        if (m_composeButton != nullptr) {
            (void)m_composeButton->SetShowState(true);
        }
        if (m_footer != nullptr && m_footer->GetItemCount() > 2) {
            (void)m_footer->RemoveItemAt(SEARCH_FOOTER_POSITION);
        }
        std::unique_ptr<Osp::Graphics::Canvas> canvas(GetClientAreaCanvasN());
        if (canvas && m_emptyPicture) {
            const int x = (client.width - m_emptyPicture->GetWidth()) / 2;
            (void)canvas->DrawBitmap(Osp::Graphics::Point(x, pictureY), *m_emptyPicture);
        }
        if (canvas) {
            Osp::Graphics::EnrichedText text;
            (void)text.Construct(Dimension(client.width, EMPTY_TEXT_HEIGHT));
            (void)text.SetHorizontalAlignment(Osp::Graphics::TEXT_ALIGNMENT_CENTER);
            (void)text.SetTextWrapStyle(Osp::Graphics::TEXT_WRAP_WORD_WRAP);
            Osp::Graphics::Font font;
            (void)font.Construct(Osp::Graphics::FONT_STYLE_PLAIN, 39);
            Osp::Graphics::TextElement element;
            (void)element.Construct(String(EMPTY_TEXT));
            (void)element.SetFont(font);
            (void)element.SetTextColor(EMPTY_TEXT_COLOR);
            (void)text.Add(element);
            const int textY = pictureY - EMPTY_TEXT_ABOVE_PICTURE + (portrait ? 0 : EMPTY_TEXT_LANDSCAPE_SHIFT);
            (void)canvas->DrawText(Osp::Graphics::Point(0, textY), text);
            (void)text.RemoveAllTextElements(false);
        }
    }
    (void)SetFocus();
    return E_SUCCESS;
}

void HomeForm::OnUserEventReceivedN(Osp::Base::RequestId requestId, IList* pArgs)
{
    if (requestId == FORM_EVENT_CLEAN_NOTIFICATIONS) {
        NotificationHandle::GetInstance()->CleanNotifications();
        RefreshScreen();
    }
    DeleteList(pArgs);
}

int HomeForm::GetItemCount()
{
    if (m_searchMode) {
        m_leadingRows = 0;
        return static_cast<int>(m_hits.size());
    }
    if (ConversationManager::GetInstance()->AccountHasBeenDeactivated()) {
        m_leadingRows = 0;
        return 0;
    }
    ComputeNotificationRow();
    return m_leadingRows + static_cast<int>(m_rows.size());
}

bool HomeForm::IsNotificationRow(int index) const
{
    return !m_searchMode && m_leadingRows == 1 && index == 0;
}

LastMessageObject* HomeForm::RowAt(int index)
{
    if (m_searchMode) {
        if (index < 0 || index >= static_cast<int>(m_hits.size())) {
            return nullptr;
        }
        return &m_hits[static_cast<std::size_t>(index)].GetLastMessage();
    }
    const int k = index - m_leadingRows;
    if (k < 0 || k >= static_cast<int>(m_rows.size())) {
        return nullptr;
    }
    return m_rows[static_cast<std::size_t>(k)];
}

ListItemBase* HomeForm::CreateItem(int index, int itemWidth)
{
    auto* item = new CustomItem();
    (void)item->Construct(Dimension(itemWidth, ITEM_HEIGHT), LIST_ANNEX_STYLE_NORMAL);
    const int count = m_searchMode ? static_cast<int>(m_hits.size()) : m_leadingRows + static_cast<int>(m_rows.size());

    if (IsNotificationRow(index)) {
        std::unique_ptr<Osp::Graphics::Bitmap> icon(Utils::GetImageN(String(NOTIFICATION_PICTURE)));
        (void)AddLastConversation::NotificationItem(*item, String(L"Tolvo Notification"), String(L"New Tolvo Contacts"),
                                                    NOTIFICATION_TITLE_RECT, NOTIFICATION_DESCRIPTION_RECT,
                                                    NOTIFICATION_ICON_RECT, icon.get());
        m_titleCount = NotificationHandle::GetInstance()->GetUnreadNotificationsCount() +
                       static_cast<int>(m_countedUnread.size());
        if (count == 1) {
            SetTitle();
        }
        return item;
    }

    LastMessageObject* row = RowAt(index);
    if (row == nullptr) {
        return item;
    }
    BuildConversationItem(*item, *row, row->GetMessageObject());
    if (row->GetMessageObject().GetMessageStatus() == MessageObject::MESSAGE_STATUS_UNREAD &&
        m_countedUnread.insert(index).second) {
        ++m_titleCount;
    }
    if (index == count - 1) {
        SetTitle();
    }
    return item;
}

void HomeForm::BuildConversationItem(CustomItem& item, LastMessageObject& row, const MessageObject& shown)
{
    const String phone = row.GetPhoneNumber();
    ContactsManager* contacts = ContactsManager::GetInstance();
    const UserContact* contact = contacts->GetTolvoContact(phone);
    String name;
    if (contact != nullptr && !contact->GetDisplayName().IsEmpty()) {
        name = contact->GetDisplayName();
    } else {
        contact = nullptr;
        String original;
        if (!IsFailed(DataManager::GetInstance()->GetContactByPhone(phone, original))) {
            contact = contacts->GetContact(original);
        }
        name = contact != nullptr && !contact->GetDisplayName().IsEmpty() ? contact->GetDisplayName()
                                                                            : PlusNumber(phone);
    }

    const bool unread = shown.GetMessageStatus() == MessageObject::MESSAGE_STATUS_UNREAD;
    const bool portrait = IsPortrait();
    const int style = unread ? Osp::Graphics::FONT_STYLE_BOLD : Osp::Graphics::FONT_STYLE_PLAIN;
    const int smallSize = unread ? 20 : 22;
    const String time = Utils::DatetimeToString(shown.GetMessageDate());
    const std::vector<Rectangle> rects = AddLastConversation::FitTime(
        unread ? (portrait ? PORTR_UNREAD : LANDS_UNREAD) : (portrait ? PORTR_READ : LANDS_READ), time, style,
        smallSize);

    AddLastConversation::AddPhoto(item, rects[AddLastConversation::RECT_PHOTO], contact);

    Osp::Graphics::Font nameFont;
    (void)nameFont.Construct(style, 27);
    AddHighlighted(item, AddLastConversation::ID_NAME, rects[AddLastConversation::RECT_NAME], name, nameFont, BLACK);

    Osp::Graphics::Font messageFont;
    (void)messageFont.Construct(style, smallSize);
    AddHighlighted(item, AddLastConversation::ID_MESSAGE, rects[AddLastConversation::RECT_MESSAGE],
                   shown.GetMessageText(), messageFont,
                   unread ? AddLastConversation::COLOR_UNREAD_MSG : AddLastConversation::COLOR_LAST_MSG);

    const Rectangle& timeRect = rects[AddLastConversation::RECT_TIME];
    AddLastConversation::AddStyledText(
        item, AddLastConversation::ID_TIME, timeRect, Dimension(timeRect.width, timeRect.height), time, style, smallSize,
        unread ? AddLastConversation::COLOR_UNREAD_TIME : AddLastConversation::COLOR_TIME_MSG, true);
}

void HomeForm::AddHighlighted(CustomItem& item, int elementId, const Rectangle& rect, const String& text,
                              const Osp::Graphics::Font& font, const Color& color)
{
    Osp::Graphics::EnrichedText enriched;
    (void)enriched.Construct(Dimension(std::max(1, rect.width), TEXT_BOX_HEIGHT));
    (void)enriched.SetHorizontalAlignment(Osp::Graphics::TEXT_ALIGNMENT_LEFT);
    (void)enriched.SetVerticalAlignment(Osp::Graphics::TEXT_ALIGNMENT_TOP);
    (void)enriched.SetTextWrapStyle(Osp::Graphics::TEXT_WRAP_NONE);
    (void)enriched.SetTextAbbreviationEnabled(true);
    (void)m_beforeMatch.SetFont(font);
    (void)m_match.SetFont(font);
    (void)m_afterMatch.SetFont(font);
    (void)m_beforeMatch.SetTextColor(color);
    (void)m_afterMatch.SetTextColor(color);
    (void)m_match.SetTextColor(MATCH_COLOR);

    // Only a search in progress colours its match; the bar keeps its last text after a cancel.
    const String search = m_searchMode && m_searchBar != nullptr ? m_searchBar->GetText() : String();
    const String shown = text.IsEmpty() ? String(L" ") : text;
    String lowerText;
    String lowerSearch;
    (void)shown.ToLowerCase(lowerText);
    (void)search.ToLowerCase(lowerSearch);
    int position = -1;
    const bool found = !search.IsEmpty() && !IsFailed(lowerText.IndexOf(lowerSearch, 0, position));
    const int length = search.GetLength();

    if (!found) {
        (void)m_beforeMatch.SetText(shown);
        (void)enriched.Add(m_beforeMatch);
    } else {
        String piece;
        if (position > 0) {
            (void)shown.SubString(0, position, piece);
            (void)m_beforeMatch.SetText(piece);
            (void)enriched.Add(m_beforeMatch);
        }
        (void)shown.SubString(position, length, piece);
        (void)m_match.SetText(piece);
        (void)enriched.Add(m_match);
        if (position + length < shown.GetLength()) {
            (void)shown.SubString(position + length, piece);
            (void)m_afterMatch.SetText(piece);
            (void)enriched.Add(m_afterMatch);
        }
    }
    (void)item.AddElement(rect, elementId, enriched);
    (void)enriched.RemoveAllTextElements(false);
}

bool HomeForm::DeleteItem(int /*index*/, ListItemBase* pItem, int /*itemWidth*/)
{
    delete pItem;
    return true;
}

void HomeForm::SetTitle()
{
    String title(L"Tolvo ");
    if (m_titleCount > 0) {
        title.Append(L"(");
        title.Append(m_titleCount);
        title.Append(L")");
    }
    if (m_header != nullptr) {
        (void)m_header->SetTitleText(title);
    }
}

void HomeForm::OnListViewItemStateChanged(ListView& /*listView*/, int index, int elementId,
                                          ListItemStatus /*status*/)
{
    if (IsNotificationRow(index)) {
        // The confirmation popup for cleaning lives with the notifications screen, which offers
        // the same cleaning; the icon leads there like the rest of the row.
        (void)elementId;
        (void)FormManager::GetInstance()->GoTo(FORM_NOTIFICATION, nullptr);
        return;
    }
    OpenConversation(index);
}

void HomeForm::OpenConversation(int index)
{
    LastMessageObject* row = RowAt(index);
    if (row == nullptr) {
        return;
    }
    const String phone = row->GetPhoneNumber();
    const UserContact* contact = FindContact(phone);
    const bool named = contact != nullptr && !contact->GetDisplayName().IsEmpty();

    auto* args = new ArrayList();
    (void)args->Construct(ARGS_CAPACITY);
    if (contact != nullptr && contact->GetTolvoStatus() == UserContact::TOLVO_USER) {
        (void)args->Add(new Osp::Base::LongLong(contact->GetRecordId()));
    } else {
        (void)args->Add(new Osp::Base::LongLong(ConversationManager::GenerateId(phone)));
    }
    (void)args->Add(new String(named ? contact->GetDisplayName() : PlusNumber(phone)));
    (void)args->Add(new String(phone));
    (void)FormManager::GetInstance()->GoTo(FORM_CONVERSATION, args);
}

void HomeForm::OnListViewItemLongPressed(ListView& /*listView*/, int index, int elementId,
                                         bool& invokeListViewItemCallback)
{
    invokeListViewItemCallback = false;
    if (IsNotificationRow(index) || m_contextMenu == nullptr) {
        return;
    }
    m_pressedRow = index;
    m_pressedElement = elementId;
    (void)m_contextMenu->SetAnchorPosition(Osp::Ui::Touch::GetPosition());
    (void)m_contextMenu->SetShowState(true);
    (void)m_contextMenu->Show();
}

void HomeForm::OnActionPerformed(const Control& /*source*/, int actionId)
{
    DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"action: %d", actionId);
    switch (actionId) {
    case ACTION_EDIT:
        (void)FormManager::GetInstance()->GoTo(FORM_EDIT, nullptr);
        break;
    case ACTION_NEW:
    case ACTION_COMPOSE:
        Compose();
        break;
    case ACTION_SEARCH_CANCEL:
        LeaveSearch();
        break;
    case ACTION_MORE:
        (void)FormManager::GetInstance()->GoTo(FORM_MORE, nullptr);
        break;
    case ACTION_SEARCH:
        EnterSearch();
        break;
    case ACTION_OPEN:
        OpenConversation(m_pressedRow);
        break;
    case ACTION_DELETE:
        DeletePressed();
        break;
    case ACTION_SELECT_EDIT:
        SelectAndEditPressed();
        break;
    default:
        break;
    }
}

void HomeForm::Compose()
{
    ContactsManager* contacts = ContactsManager::GetInstance();
    if (contacts->GetTolvoContacts().empty() && !TolvoApi::GetInstance()->GetAccessToken().IsEmpty()) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__,
                                        L"Some error ocurred, contact not loaded normally = 0.");
        (void)contacts->ShareAddrbook();
    }
    showPopup(0, String(L"Loading contacts..."));
    auto* args = new ArrayList();
    (void)args->Construct(ARGS_CAPACITY);
    (void)args->Add(new Osp::Base::Integer(1));
    (void)args->Add(new Osp::Base::Integer(0));
    (void)FormManager::GetInstance()->GoTo(FORM_NEW_MESSAGE, args);
}

void HomeForm::DeletePressed()
{
    const LastMessageObject* row = RowAt(m_pressedRow);
    if (row == nullptr) {
        return;
    }
    // The engine deletes its own row object: work on a copy.
    const LastMessageObject pressed(*row);
    ConversationManager::GetInstance()->DeleteUserConversation(pressed);
    RefreshScreen();
}

void HomeForm::SelectAndEditPressed()
{
    const LastMessageObject* row = RowAt(m_pressedRow);
    if (row == nullptr) {
        return;
    }
    int position = -1;
    if (!m_searchMode) {
        position = m_pressedRow - m_leadingRows;
    } else {
        const String phone = row->GetPhoneNumber();
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            if (m_rows[i]->GetPhoneNumber().Equals(phone, true)) {
                position = static_cast<int>(i);
                break;
            }
        }
    }
    ArrayList* args = nullptr;
    if (position >= 0) {
        args = new ArrayList();
        (void)args->Construct(ARGS_CAPACITY);
        (void)args->Add(new Osp::Base::Integer(position));
    }
    (void)FormManager::GetInstance()->GoTo(FORM_EDIT, args);
}

void HomeForm::EnterSearch()
{
    if (m_searchBar == nullptr) {
        return;
    }
    (void)m_searchBar->SetShowState(true);
    (void)m_searchBar->SetMode(SEARCH_BAR_MODE_INPUT);
    (void)m_searchBar->Draw();
    (void)m_searchBar->Show();
    m_searchMode = true;
    (void)m_searchBar->ShowKeypad();
}

void HomeForm::LeaveSearch()
{
    m_titleCount = 0;
    m_countedUnread.clear();
    if (m_searchBar != nullptr) {
        (void)m_searchBar->SetShowState(false);
        (void)m_searchBar->SetMode(SEARCH_BAR_MODE_NORMAL);
        m_searchMode = false;
        (void)m_searchBar->Draw();
    }
    m_searchMode = false;
    ClearHits();
    RefreshScreen();
}

void HomeForm::OnSearchBarModeChanged(SearchBar& /*source*/, SearchBarMode mode)
{
    const Rectangle client = GetClientAreaBounds();
    const int below = std::max(0, client.height - SEARCH_BAR_HEIGHT);
    // The list keeps above the keypad in input mode; it never reaches past the client area.
    const int height = mode == SEARCH_BAR_MODE_INPUT || !IsPortrait() ? std::min(INPUT_MODE_LIST_HEIGHT, below) : below;
    if (m_scrollPanel != nullptr) {
        (void)m_scrollPanel->SetBounds(0, SEARCH_BAR_HEIGHT, client.width, height);
    }
    if (m_searchBar != nullptr) {
        (void)m_searchBar->SetSize(client.width, SEARCH_BAR_HEIGHT);
    }
    if (m_list != nullptr) {
        (void)m_list->SetSize(client.width, height);
        (void)m_list->Draw();
    }
    RequestRedraw();
}

void HomeForm::OnTextValueChanged(const Control& /*source*/)
{
    m_titleCount = 0;
    m_countedUnread.clear();
    ClearHits();
    m_searchMode = true;
    RunSearch();
    UpdateAndDrawList();
    RequestRedraw();
}

void HomeForm::OnTextValueChangeCanceled(const Control& /*source*/)
{
    ClearHits();
    m_searchMode = false;
}

void HomeForm::OnKeypadOpened(Control& /*source*/)
{
    PlaceListBelowSearchBar();
}

void HomeForm::OnKeypadClosed(Control& /*source*/)
{
    if (m_searchMode) {
        PlaceListBelowSearchBar();
    } else {
        PlaceListFullScreen();
    }
}

void HomeForm::OnKeypadActionPerformed(Control& /*source*/, KeypadAction keypadAction)
{
    if (keypadAction != KEYPAD_ACTION_SEARCH && keypadAction != KEYPAD_ACTION_ENTER) {
        return;
    }
    if (m_searchBar == nullptr) {
        return;
    }
    const String text = m_searchBar->GetText();
    if (text.Equals(String(DEBUG_CODE), false)) {
        Utils::ToggleDebugMode();
        RequestRedraw();
        return;
    }
    m_titleCount = 0;
    m_countedUnread.clear();
    ClearHits();
    if (text.IsEmpty()) {
        m_searchMode = false;
        (void)m_searchBar->SetShowState(false);
        (void)m_searchBar->SetMode(SEARCH_BAR_MODE_NORMAL);
    } else {
        m_searchMode = true;
        RunSearch();
        (void)m_searchBar->HideKeypad();
    }
    (void)m_searchBar->SetText(text);
    if (m_list != nullptr) {
        (void)m_list->UpdateList();
    }
    RequestRedraw();
}

void HomeForm::OnOrientationChanged(const Control& /*source*/, OrientationStatus orientationStatus)
{
    m_titleCount = 0;
    m_countedUnread.clear();
    PlaceListFullScreen();
    if (m_searchBar != nullptr && m_searchBar->GetShowState()) {
        const Rectangle client = GetClientAreaBounds();
        (void)m_searchBar->SetSize(client.width, SEARCH_BAR_HEIGHT);
        const bool portrait = orientationStatus == ORIENTATION_STATUS_PORTRAIT ||
                              orientationStatus == ORIENTATION_STATUS_PORTRAIT_REVERSE;
        const int height = portrait ? std::max(0, static_cast<int>(client.height - SEARCH_BAR_OFFSET))
                                    : std::max(0, std::min(client.height - SEARCH_BAR_HEIGHT, 74));
        if (m_scrollPanel != nullptr) {
            (void)m_scrollPanel->SetBounds(0, SEARCH_BAR_HEIGHT, client.width, height);
        }
        if (m_list != nullptr) {
            (void)m_list->SetSize(client.width, height);
        }
    }
    if (m_list != nullptr) {
        (void)m_list->UpdateList();
    }
    if (m_searchBar != nullptr) {
        (void)m_searchBar->Draw();
    }
    RequestRedraw();
}

void HomeForm::OnScrollEndReached(Control& /*source*/, ScrollEndEvent /*type*/)
{
    if (!m_searchMode || m_searchBar == nullptr) {
        return;
    }
    (void)m_searchBar->SetMode(SEARCH_BAR_MODE_NORMAL);
    (void)m_searchBar->SetShowState(true);
    (void)m_searchBar->SetPosition(0, 0);
    if (m_header != nullptr) {
        (void)m_header->SetShowState(false);
    }
    PlaceListBelowSearchBar();
    (void)m_searchBar->Draw();
    RequestRedraw();
}

void HomeForm::OnTimerExpired(Osp::Base::Runtime::Timer& timer)
{
    if (&timer != &m_popupTimer) {
        return;
    }
    hidePopup(0);
    RequestRedraw();
}

void HomeForm::OnScreenOn()
{
    ConversationManager::GetInstance()->SetIsOnScreenOn(true);
}

void HomeForm::showPopup(int kind, const String& text)
{
    if (kind != 0) {
        return;
    }
    m_waitPopup.reset();
    auto popup = std::make_unique<Popup>();
    if (IsFailed(popup->Construct(false, WAIT_POPUP_SIZE))) {
        return;
    }
    (void)popup->SetColor(WAIT_POPUP_COLOR);
    const bool withText = !text.IsEmpty();
    struct LabelSpec {
        const wchar_t* name;
        Rectangle rect;
        String text;
    };
    const LabelSpec labels[] = {
        {L"Please Wait", Rectangle(-7, -27, 384, 136), withText ? String(L"Please wait,") : String()},
        {L"Wait Message", Rectangle(-7, 6, 384, 136), withText ? text : String(L"Loading...")},
    };
    for (const LabelSpec& wanted : labels) {
        auto* label = new Label();
        (void)label->Construct(wanted.rect, wanted.text);
        label->SetName(String(wanted.name));
        (void)label->SetTextConfig(27, LABEL_TEXT_STYLE_NORMAL);
        (void)label->SetTextColor(BLACK);
        (void)label->SetTextHorizontalAlignment(ALIGNMENT_CENTER);
        if (IsFailed(popup->AddControl(*label))) {
            delete label;
        }
    }
    (void)popup->SetShowState(true);
    (void)popup->Show();
    m_waitPopup = std::move(popup);
}

void HomeForm::hidePopup(int kind)
{
    if (kind != 0 || !m_waitPopup) {
        return;
    }
    m_waitPopup.reset();
    (void)Draw();
    (void)Show();
}
