/*
 * Shows the countries in two lists that share one place on the screen, and returns the tapped one
 * to the screen below. The full list is served by the form itself, straight from CountryTable; the
 * result list is served by m_pSearchListListener, which OnTextValueChanged refills at each change
 * of the search text. Show states decide which list is seen, and m_isSearching carries that choice
 * across keypad, mode and orientation events. OnInitializing must run before the other handlers,
 * since it finds the controls and creates the listener they use.
 */
#include "activation/CountryCodeTolvoForm.h"

#include "activation/CountryTable.h"
#include "common/FormManager.h"
#include "common/UiConstants.h"
#include "pal/base/collection/ArrayList.h"
#include "pal/ui/controls/CustomItem.h"

using Osp::Base::String;
using Osp::Graphics::Color;
using Osp::Graphics::Rectangle;
using namespace Osp::Ui;
using namespace Osp::Ui::Controls;

namespace {

constexpr int IDD_ELEMENT = 1;
constexpr int NAME_ELEMENT = 2;
// Both x positions are measured from the left edge of the row.
constexpr int IDD_X = 10;
// Far enough right for a "+" and four digits at the row text size.
constexpr int NAME_X = 120;
const Color ROW_TEXT(0, 0, 0, 255);
const Color BUTTON_TEXT(255, 255, 255, 255);
constexpr const wchar_t* GUIDE_TEXT = L"[Search Country]";

}  // namespace

CountryCodeTolvoForm::CountryCodeTolvoForm() : TolvoForm(String(L"COUNTRY_CODE_FORM"), false, true) {}

CountryCodeTolvoForm::~CountryCodeTolvoForm() = default;

String CountryCodeTolvoForm::getCountryName(int value) { return CountryTable::GetName(value); }

String CountryCodeTolvoForm::getCountryCode(int value) { return CountryTable::GetIddCode(value); }

// The row is allocated here and belongs to the caller; rows of the full list are freed in
// DeleteItem. The table keeps codes as bare digits, so the plus sign is put in front here: "358"
// is shown as "+358".
ListItemBase* CountryCodeTolvoForm::CreateRowN(const String& iddCode, const String& name, int itemWidth)
{
    auto* row = new CustomItem();
    (void)row->Construct(Osp::Graphics::Dimension(itemWidth, ROW_HEIGHT), LIST_ANNEX_STYLE_NORMAL);
    String idd(L"+");
    idd.Append(iddCode);
    (void)row->AddElement(Rectangle(IDD_X, 0, itemWidth, ROW_HEIGHT), IDD_ELEMENT, idd, ROW_TEXT_SIZE, ROW_TEXT,
                          ROW_TEXT, ROW_TEXT);
    (void)row->AddElement(Rectangle(NAME_X, 0, itemWidth, ROW_HEIGHT), NAME_ELEMENT, name, ROW_TEXT_SIZE, ROW_TEXT,
                          ROW_TEXT, ROW_TEXT);
    return row;
}

// The list and its three strings are heap objects that nothing here deletes: they leave with Back.
// The receiver can tell them apart only by position, so the order of the Add calls must stay.
void CountryCodeTolvoForm::ChooseCountry(const String& iddCode, const String& name, const String& isoCode)
{
    auto* choice = new Osp::Base::Collection::ArrayList();
    (void)choice->Construct(3);
    (void)choice->Add(new String(iddCode));
    (void)choice->Add(new String(name));
    (void)choice->Add(new String(isoCode));
    (void)FormManager::GetInstance()->Back(choice);
}

result CountryCodeTolvoForm::OnInitializing()
{
    SetFormBackEventListener(FormManager::GetInstance());
    // Created before the lists and the search bar are wired, because the result list takes it as
    // its provider and OnTextValueChanged uses it without a null check.
    m_pSearchListListener = std::make_unique<SearchListListener>();
    m_pScrollPanel = dynamic_cast<ScrollPanel*>(GetControl(String(L"IDC_SCROLLPANEL1"), true));
    // Without a scroll panel the controls are looked up in the form itself. The cast gives both
    // branches of the conditional one common type.
    Container& panel = m_pScrollPanel != nullptr ? static_cast<Container&>(*m_pScrollPanel) : *this;
    // A control that is missing or of another type leaves a null pointer, which is why each later
    // use is guarded and the form still initializes with success.
    m_pSearchBar = dynamic_cast<SearchBar*>(panel.GetControl(String(L"IDC_SEARCHBAR"), true));
    m_pListView = dynamic_cast<ListView*>(panel.GetControl(String(L"IDC_LISTVIEW"), true));
    m_pSearchResultListView = dynamic_cast<ListView*>(panel.GetControl(String(L"IDC_LISTVIEW1"), true));
    (void)AddOrientationEventListener(*this);
    if (m_pListView != nullptr) {
        (void)m_pListView->SetItemProvider(*this);
        (void)m_pListView->AddListViewItemEventListener(*this);
    }
    if (m_pSearchResultListView != nullptr) {
        (void)m_pSearchResultListView->SetItemProvider(*m_pSearchListListener);
        (void)m_pSearchResultListView->AddListViewItemEventListener(*m_pSearchListListener);
        (void)m_pSearchResultListView->SetShowState(false);
    }
    if (m_pSearchBar != nullptr) {
        (void)m_pSearchBar->SetGuideText(String(GUIDE_TEXT));
        (void)m_pSearchBar->AddSearchBarEventListener(*this);
        (void)m_pSearchBar->AddTextEventListener(*this);
        (void)m_pSearchBar->AddKeypadEventListener(*this);
        (void)m_pSearchBar->SetButton(String(L"Cancel"), ACTION_CANCEL);
        (void)m_pSearchBar->SetButtonColor(SEARCH_BAR_BUTTON_STATUS_NORMAL, UiConstants::NORMAL_BUTTON_COLOR);
        (void)m_pSearchBar->SetButtonColor(SEARCH_BAR_BUTTON_STATUS_PRESSED, UiConstants::PRESSED_BUTTON_COLOR);
        (void)m_pSearchBar->SetButtonColor(SEARCH_BAR_BUTTON_STATUS_HIGHLIGHTED, UiConstants::PRESSED_BUTTON_COLOR);
        for (SearchBarButtonStatus status :
             {SEARCH_BAR_BUTTON_STATUS_NORMAL, SEARCH_BAR_BUTTON_STATUS_PRESSED, SEARCH_BAR_BUTTON_STATUS_HIGHLIGHTED}) {
            (void)m_pSearchBar->SetButtonTextColor(status, BUTTON_TEXT);
        }
        (void)m_pSearchBar->SetContentAreaVisible(false);
        (void)m_pSearchBar->AddActionEventListener(*this);
    }
    return E_SUCCESS;
}

int CountryCodeTolvoForm::GetItemCount() { return CountryTable::ROW_COUNT; }

// The index counts rows, not table values, so it goes through ValueOfRow first; an index outside
// the table gives a null item instead of a blank row.
ListItemBase* CountryCodeTolvoForm::CreateItem(int index, int itemWidth)
{
    const int value = CountryTable::ValueOfRow(index);
    if (value < 0) return nullptr;
    return CreateRowN(CountryTable::GetIddCode(value), CountryTable::GetName(value), itemWidth);
}

// Frees the row that CreateRowN allocated; true tells the list that the item has been deleted
// here.
bool CountryCodeTolvoForm::DeleteItem(int, ListItemBase* pItem, int)
{
    delete pItem;
    return true;
}

// The element id is ignored, so a tap on the code and a tap on the name choose the same country.
void CountryCodeTolvoForm::OnListViewItemStateChanged(ListView&, int index, int, ListItemStatus)
{
    const int value = CountryTable::ValueOfRow(index);
    if (value < 0) return;
    ChooseCountry(CountryTable::GetIddCode(value), CountryTable::GetName(value), CountryTable::GetIsoCode(value));
}

void CountryCodeTolvoForm::OnTextValueChanged(const Control&)
{
    const String text = m_pSearchBar != nullptr ? m_pSearchBar->GetText() : String();
    // The old matches go first, whatever the new text is; otherwise each keystroke would add its
    // matches to those of the one before.
    m_pSearchListListener->CleanList();
    if (!text.IsEmpty()) {
        m_isSearching = true;
        if (m_pListView != nullptr) (void)m_pListView->SetShowState(false);
        if (m_pSearchResultListView != nullptr) (void)m_pSearchResultListView->SetShowState(true);
        String wanted = text;
        wanted.ToLowerCase();
        for (int value = 0; value < CountryTable::VALUE_COUNT; ++value) {
            // This loop walks table values rather than rows, so it must itself leave out the entry
            // that ValueOfRow steps over for the full list.
            if (value == CountryTable::VALUE_WITHOUT_CODE) continue;
            // Lower-casing changes the string in place, so it is done on a copy and the name is
            // fetched again for display. Typing "GUINEA" finds Equatorial Guinea, Guinea,
            // Guinea-Bissau and Papua New Guinea.
            String name = CountryTable::GetName(value);
            name.ToLowerCase();
            if (name.Contains(wanted)) {
                m_pSearchListListener->AddToList(CountryTable::GetIddCode(value), CountryTable::GetName(value), value);
            }
        }
    } else {
        if (m_pListView != nullptr) (void)m_pListView->SetShowState(true);
        if (m_pSearchResultListView != nullptr) (void)m_pSearchResultListView->SetShowState(false);
    }
    if (m_pSearchResultListView != nullptr) (void)m_pSearchResultListView->UpdateList();
    RequestRedraw();
}

// Clearing the flag keeps a later LayOut from bringing the result list back. The search text is
// left alone; a caller that wants it emptied does so itself.
void CountryCodeTolvoForm::ShowFullList()
{
    m_isSearching = false;
    if (m_pListView != nullptr) {
        (void)m_pListView->SetShowState(true);
        (void)m_pListView->UpdateList();
    }
    if (m_pSearchResultListView != nullptr) (void)m_pSearchResultListView->SetShowState(false);
}

void CountryCodeTolvoForm::OnActionPerformed(const Control&, int actionId)
{
    if (actionId != ACTION_CANCEL) return;
    if (m_pSearchBar != nullptr) {
        (void)m_pSearchBar->SetText(String());
        (void)m_pSearchBar->SetGuideText(String(GUIDE_TEXT));
        (void)m_pSearchBar->SetMode(SEARCH_BAR_MODE_NORMAL);
    }
    m_pSearchListListener->CleanList();
    ShowFullList();
    RequestRedraw();
}

void CountryCodeTolvoForm::OnKeypadActionPerformed(Control&, KeypadAction keypadAction)
{
    if (m_pSearchBar == nullptr) return;
    if (keypadAction == KEYPAD_ACTION_SEARCH) {
        if (m_pSearchBar->GetText().IsEmpty()) {
            ShowFullList();
            (void)m_pSearchBar->SetMode(SEARCH_BAR_MODE_NORMAL);
        } else {
            // Keeps OnKeypadClosed from switching back to the full list once the keypad is gone,
            // so the matches stay on screen.
            m_isSearching = true;
        }
        (void)m_pSearchBar->HideKeypad();
    }
    (void)m_pSearchBar->SetText(m_pSearchBar->GetText());
    RequestRedraw();
}

// Both lists get the same rectangle below the bar, so only one of them should be shown at a time.
// In a client area 800 high, each list starts at y 81 and is 719 high.
void CountryCodeTolvoForm::LayOut(bool inputMode)
{
    // The panel takes the client area; the bar its top and the lists the rest.
    const Rectangle client = GetClientAreaBounds();
    const int listHeight = client.height - SEARCH_BAR_HEIGHT;
    if (m_pScrollPanel != nullptr) (void)m_pScrollPanel->SetBounds(0, 0, client.width, client.height);
    if (m_pSearchBar != nullptr) (void)m_pSearchBar->SetBounds(0, 0, client.width, SEARCH_BAR_HEIGHT);
    for (ListView* list : {m_pListView, m_pSearchResultListView}) {
        if (list != nullptr) (void)list->SetBounds(0, SEARCH_BAR_HEIGHT, client.width, listHeight);
    }
    // Input mode alone is not enough: until a search has begun, the full list stays visible under
    // the active search bar.
    if (inputMode && m_isSearching && m_pSearchResultListView != nullptr) {
        (void)m_pSearchResultListView->UpdateList();
        (void)m_pSearchResultListView->SetShowState(true);
    }
    RequestRedraw();
}

void CountryCodeTolvoForm::OnSearchBarModeChanged(SearchBar&, SearchBarMode mode)
{
    LayOut(mode == SEARCH_BAR_MODE_INPUT);
}

void CountryCodeTolvoForm::OnKeypadClosed(Control&)
{
    if (!m_isSearching) {
        if (m_pListView != nullptr) (void)m_pListView->SetShowState(true);
        if (m_pSearchResultListView != nullptr) (void)m_pSearchResultListView->SetShowState(false);
    }
    LayOut(false);
}

// Turning the device changes the client area, so all bounds are computed again. The event does not
// carry the bar's mode, so it is asked from the bar.
void CountryCodeTolvoForm::OnOrientationChanged(const Control&, OrientationStatus)
{
    LayOut(m_pSearchBar != nullptr && m_pSearchBar->GetMode() == SEARCH_BAR_MODE_INPUT);
}
