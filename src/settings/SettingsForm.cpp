/*
 * Builds the rows of a grouped list on demand, turns taps on them into changes of SettingsStore,
 * and asks through a popup before deleting or resetting anything. OnInitializing has to find the
 * list and register the form as its item provider and listener first; OnDraw then refreshes the
 * rows and sets the switches. A tap goes either to ToggleSwitch, which acts at once, or to
 * createPopUp, whose button id comes back through OnActionPerformed and selects the work. The form
 * keeps no copy of a flag: texts, switches and orientation are all taken from the store.
 */
#include "settings/SettingsForm.h"

#include <memory>

#include "app/AppEngines.h"
#include "common/DebugLog.h"
#include "common/FormManager.h"
#include "common/Utils.h"
#include "pal/graphics/Bitmap.h"
#include "pal/ui/controls/Button.h"
#include "pal/ui/controls/CustomItem.h"
#include "pal/ui/controls/GroupItem.h"
#include "pal/ui/controls/Label.h"
#include "settings/SettingsStore.h"

using namespace Osp::Base;
using namespace Osp::Graphics;
using namespace Osp::Ui;
using namespace Osp::Ui::Controls;

namespace {

const wchar_t* const LIST_NAME = L"IDC_GROUPEDLISTVIEW";
const wchar_t* const BUTTON_BITMAP = L"/Common/More/GreyButton.png";

constexpr int GROUP_COUNT = 3;
// The list hands these group indices back to the form, so they must stay gapless from 0 to
// GROUP_COUNT - 1.
constexpr int GROUP_SWITCHES = 0;
constexpr int GROUP_DELETE = 1;
constexpr int GROUP_RESTORE = 2;
constexpr int SWITCH_COUNT = 3;
// Row indices inside the switch group. SyncSwitches walks 0 to SWITCH_COUNT - 1, so they must stay
// gapless; they are unrelated to the flag order in the settings file.
constexpr int ITEM_JOIN = 0;
constexpr int ITEM_VIBRATION = 1;
constexpr int ITEM_LANDSCAPE = 2;

constexpr int GROUP_HEADER_HEIGHT = 17;
constexpr int SWITCH_ITEM_HEIGHT = 85;
constexpr int TITLE_X_PORTRAIT = 9;
constexpr int TITLE_X_LANDSCAPE = 15;
constexpr int TITLE_Y = 4;
constexpr int TITLE_HEIGHT = 43;
constexpr int TITLE_TEXT_SIZE = 32;
constexpr int STATUS_X = 15;
constexpr int STATUS_Y = 42;
constexpr int STATUS_HEIGHT = 36;
constexpr int STATUS_TEXT_SIZE = 22;
constexpr int ACTION_TEXT_SIZE = 30;
// Measured from the left edge of the button bitmap, or from the row's edge when there is no
// bitmap.
constexpr int DELETE_TEXT_OFFSET = 80;
constexpr int RESTORE_TEXT_OFFSET = 84;
constexpr int ACTION_ITEM_FALLBACK_HEIGHT = 85;

const Color SECTION_COLOR(215, 215, 215, 255);
const Color TITLE_COLOR(31, 31, 31, 255);
const Color STATUS_COLOR(144, 144, 144, 255);
const Color POPUP_COLOR(227, 218, 230, 255);
const Color POPUP_BUTTON_COLOR(77, 33, 91, 255);
const Color POPUP_BUTTON_PRESSED_COLOR(55, 23, 71, 255);
const Color WHITE(255, 255, 255, 255);
const Color BLACK(0, 0, 0, 255);

const Dimension POPUP_SIZE(390, 255);
// The label below ends at y = 4 + 136 = 140, just above the buttons at 144 and 145. This button
// spans x 30 to 180 and Cancel starts at 195, so none of the three overlap.
const Rectangle POPUP_FIRST_BUTTON(30, 145, 150, 68);
const Rectangle POPUP_CANCEL_BUTTON(195, 144, 150, 68);
const Rectangle POPUP_LABEL(8, 4, 360, 136);
constexpr int POPUP_TEXT_SIZE = 30;
const wchar_t* const POPUP_OK_NAME = L"IDC_BUTTON_OK";
const wchar_t* const POPUP_CANCEL_NAME = L"IDC_BUTTON_CANCEL";
const wchar_t* const POPUP_LABEL_NAME = L"ID_LABEL";

// ORIENTATION_STATUS_NONE counts as portrait, so a form without an orientation yet gets the
// portrait title position.
bool IsPortrait(OrientationStatus status)
{
    return status == ORIENTATION_STATUS_PORTRAIT || status == ORIENTATION_STATUS_PORTRAIT_REVERSE ||
           status == ORIENTATION_STATUS_NONE;
}

// An index other than join or vibration reads the landscape flag, so a further switch needs its
// own case here and in SwitchTitle, SwitchStatus and ToggleSwitch.
bool SwitchValue(int item)
{
    const SettingsStore* store = SettingsStore::GetInstance();
    switch (item) {
    case ITEM_JOIN:
        return store->IsJoinNotificationEnabled();
    case ITEM_VIBRATION:
        return store->IsMessageVibroEnabled();
    default:
        return store->IsLandScapeEnabled();
    }
}

String SwitchTitle(int item)
{
    switch (item) {
    case ITEM_JOIN:
        return String(L"Contact joined Tolvo");
    case ITEM_VIBRATION:
        return String(L"Vibrate for messages");
    default:
        return String(L"Landscape mode");
    }
}

String SwitchStatus(int item, bool on)
{
    String text;
    switch (item) {
    case ITEM_JOIN:
        text.Append(on ? L"Show" : L"Do not show");
        text.Append(L" joined notification");
        break;
    case ITEM_VIBRATION:
        text.Append(on ? L"On" : L"Off");
        break;
    default:
        text.Append(L"Landscape mode is");
        // The spaces belong to the middle part: off gives "Landscape mode is not available", on
        // gives "Landscape mode is available".
        text.Append(on ? L" " : L" not ");
        text.Append(L"available");
        break;
    }
    return text;
}

// The action id set here is what OnActionPerformed receives on a press. The caller must add the
// button to a container, which then owns it.
Button* NewPopupButton(const Rectangle& rect, const wchar_t* name, const String& text, int action,
                       IActionEventListener& listener)
{
    auto* button = new Button();
    button->Construct(rect, text);
    button->SetName(String(name));
    button->SetActionId(action);
    button->SetColor(BUTTON_STATUS_NORMAL, POPUP_BUTTON_COLOR);
    button->SetColor(BUTTON_STATUS_PRESSED, POPUP_BUTTON_PRESSED_COLOR);
    button->SetColor(BUTTON_STATUS_HIGHLIGHTED, POPUP_BUTTON_PRESSED_COLOR);
    button->SetTextColor(WHITE);
    button->AddActionEventListener(listener);
    return button;
}

}  // namespace

SettingsForm::SettingsForm() : TolvoForm(String(L"SETTINGS_FORM"), true, true)
{
}

// A popup still open is freed with the form; deleting null is harmless when there is none.
SettingsForm::~SettingsForm()
{
    delete m_popup;
    SettingsStore::GetInstance()->Save();
}

result SettingsForm::OnInitializing()
{
    // The cast gives null when the control is missing or of another type. The form then still
    // opens, without rows, which is why m_list is tested before use.
    m_list = dynamic_cast<GroupedListView*>(GetControl(String(LIST_NAME), true));
    if (m_list != nullptr) {
        m_list->SetItemProvider(*this);
        m_list->AddGroupedListViewItemEventListener(*this);
        m_list->SetSectionColor(SECTION_COLOR);
    }
    SetFormBackEventListener(this);
    return E_SUCCESS;
}

result SettingsForm::OnDraw()
{
    if (m_list != nullptr) {
        m_list->UpdateList();
        // Runs after UpdateList because CreateSwitchItem fills in a row's texts but not its on/off
        // state.
        SyncSwitches();
    }
    return E_SUCCESS;
}

// Uses m_list untested, so callers must have checked it for null.
void SettingsForm::SyncSwitches()
{
    for (int item = 0; item < SWITCH_COUNT; ++item) {
        m_list->SetItemChecked(GROUP_SWITCHES, item, SwitchValue(item));
    }
}

int SettingsForm::GetGroupCount()
{
    return GROUP_COUNT;
}

// Both action groups hold a single row, so CreateActionItem needs just the group index.
int SettingsForm::GetItemCount(int groupIndex)
{
    return groupIndex == GROUP_SWITCHES ? SWITCH_COUNT : 1;
}

GroupItem* SettingsForm::CreateGroupItem(int, int itemWidth)
{
    auto* item = new GroupItem();
    item->Construct(Dimension(itemWidth, GROUP_HEADER_HEIGHT));
    return item;
}

ListItemBase* SettingsForm::CreateItem(int groupIndex, int itemIndex, int itemWidth)
{
    if (groupIndex == GROUP_SWITCHES) {
        return CreateSwitchItem(itemIndex, itemWidth);
    }
    return CreateActionItem(groupIndex, itemWidth);
}

ListItemBase* SettingsForm::CreateSwitchItem(int itemIndex, int itemWidth)
{
    auto* item = new CustomItem();
    item->Construct(Dimension(itemWidth, SWITCH_ITEM_HEIGHT), LIST_ANNEX_STYLE_ONOFF_SLIDING);
    // Read when the row is created, so the title moves after a rotation once the row is built
    // again.
    const int titleX = IsPortrait(GetOrientationStatus()) ? TITLE_X_PORTRAIT : TITLE_X_LANDSCAPE;
    item->AddElement(Rectangle(titleX, TITLE_Y, itemWidth, TITLE_HEIGHT), itemIndex, SwitchTitle(itemIndex),
                     TITLE_TEXT_SIZE, TITLE_COLOR, TITLE_COLOR, TITLE_COLOR);
    // Element ids differ within a row: row 1 has title 1 and status 2. The same id may recur in
    // another row, and the tap handler ignores it.
    item->AddElement(Rectangle(STATUS_X, STATUS_Y, itemWidth - STATUS_X, STATUS_HEIGHT), itemIndex + 1,
                     SwitchStatus(itemIndex, SwitchValue(itemIndex)), STATUS_TEXT_SIZE, STATUS_COLOR, STATUS_COLOR,
                     STATUS_COLOR);
    return item;
}

// Draws the row as a button bitmap with the text over it, or as plain text at a fixed height when
// the bitmap can't be loaded, so the action stays reachable.
ListItemBase* SettingsForm::CreateActionItem(int groupIndex, int itemWidth)
{
    const String text(groupIndex == GROUP_DELETE ? L"Delete Message History" : L"Restore Tolvo Defaults");
    const int offset = groupIndex == GROUP_DELETE ? DELETE_TEXT_OFFSET : RESTORE_TEXT_OFFSET;
    std::unique_ptr<Bitmap> bitmap(Utils::GetImageN(String(BUTTON_BITMAP)));
    auto* item = new CustomItem();
    if (bitmap == nullptr) {
        item->Construct(Dimension(itemWidth, ACTION_ITEM_FALLBACK_HEIGHT), LIST_ANNEX_STYLE_NORMAL);
        item->AddElement(Rectangle(offset, 0, itemWidth - offset, ACTION_ITEM_FALLBACK_HEIGHT), 1, text,
                         ACTION_TEXT_SIZE, TITLE_COLOR, TITLE_COLOR, TITLE_COLOR);
        return item;
    }
    const int width = bitmap->GetWidth();
    const int height = bitmap->GetHeight();
    // Centres the bitmap. With a row of 480 and a bitmap of 440, left is 20; the delete text then
    // starts at 20 + 80 = 100 and is 360 wide, ending at the bitmap's right edge.
    const int left = (itemWidth - width) / 2;
    item->Construct(Dimension(itemWidth, height + 1), LIST_ANNEX_STYLE_NORMAL);
    item->AddElement(Rectangle(left, 0, width, height), 0, *bitmap);
    item->AddElement(Rectangle(left + offset, 0, width - offset, height), 1, text, ACTION_TEXT_SIZE, TITLE_COLOR,
                     TITLE_COLOR, TITLE_COLOR);
    return item;
}

// Frees a row that CreateItem allocated; returning true tells the list that the row has been
// deleted.
bool SettingsForm::DeleteItem(int, int, ListItemBase* pItem, int)
{
    delete pItem;
    return true;
}

bool SettingsForm::DeleteGroupItem(int, GroupItem* pItem, int)
{
    delete pItem;
    return true;
}

// The reported status is ignored: a switch flips from its stored value, so one event means one
// flip whatever the list shows.
void SettingsForm::OnGroupedListViewItemStateChanged(GroupedListView&, int groupIndex, int itemIndex, int,
                                                     ListItemStatus)
{
    switch (groupIndex) {
    case GROUP_SWITCHES:
        ToggleSwitch(itemIndex);
        break;
    case GROUP_DELETE:
        createPopUp(String(L"Delete all message history from Tolvo ?"), ACTION_DELETE_HISTORY);
        break;
    case GROUP_RESTORE:
        createPopUp(String(L"Tapping 'Continue' will restore Tolvo's default settings (for all settings and "
                           L"dialogues)."),
                    ACTION_RESTORE_DEFAULTS);
        break;
    default:
        break;
    }
}

// Flips the flag through its setter, which also writes the file, then brings the list in line with
// the store.
void SettingsForm::ToggleSwitch(int itemIndex)
{
    SettingsStore* store = SettingsStore::GetInstance();
    switch (itemIndex) {
    case ITEM_JOIN:
        store->SetJoinNotification(!store->IsJoinNotificationEnabled());
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"m_joinNotification: %d",
                                        store->IsJoinNotificationEnabled());
        break;
    case ITEM_VIBRATION:
        store->SetMessageVibro(!store->IsMessageVibroEnabled());
        break;
    case ITEM_LANDSCAPE:
        store->SetLandScape(!store->IsLandScapeEnabled());
        // Has to follow the setter, since it reads the new flag back from the store.
        ApplyLandscape();
        break;
    default:
        // An unknown row changes nothing, so the redraw is skipped as well.
        return;
    }
    if (m_list != nullptr) {
        m_list->SetItemChecked(GROUP_SWITCHES, itemIndex, SwitchValue(itemIndex));
    }
    Draw();
    Show();
}

// With the flag on the form follows the device's rotation; with it off the form is held in
// portrait.
void SettingsForm::ApplyLandscape()
{
    SetOrientation(SettingsStore::GetInstance()->IsLandScapeEnabled() ? ORIENTATION_AUTOMATIC : ORIENTATION_PORTRAIT);
}

// Shows a two-button confirmation. The given action becomes the first button's id, so nothing is
// carried out until OnActionPerformed receives it.
void SettingsForm::createPopUp(const String& text, int action)
{
    // Frees an earlier popup first, as m_popup is the sole pointer to it and would be overwritten.
    DeletePopup();
    m_popup = new Popup();
    m_popup->Construct(false, POPUP_SIZE);
    m_popup->SetColor(POPUP_COLOR);
    const String first(action == ACTION_RESTORE_DEFAULTS ? L"Continue" : L"Ok");
    m_popup->AddControl(*NewPopupButton(POPUP_FIRST_BUTTON, POPUP_OK_NAME, first, action, *this));
    m_popup->AddControl(*NewPopupButton(POPUP_CANCEL_BUTTON, POPUP_CANCEL_NAME, String(L"Cancel"), ACTION_CANCEL, *this));
    auto* label = new Label();
    label->Construct(POPUP_LABEL, text);
    label->SetName(String(POPUP_LABEL_NAME));
    label->SetTextConfig(POPUP_TEXT_SIZE, LABEL_TEXT_STYLE_NORMAL);
    label->SetTextColor(BLACK);
    m_popup->AddControl(*label);
    m_popup->SetShowState(true);
    m_popup->Show();
}

void SettingsForm::DeletePopup()
{
    delete m_popup;
    m_popup = nullptr;
}

// Carries out the confirmed action, then closes the popup and redraws so that the rows show the
// resulting flags. Cancel takes the same way out without doing any work.
void SettingsForm::OnActionPerformed(const Control&, int actionId)
{
    switch (actionId) {
    case ACTION_DELETE_HISTORY:
        AppEngines::Get().DeleteAllConversations();
        break;
    case ACTION_RESTORE_DEFAULTS:
        SettingsStore::GetInstance()->setDefaultConf();
        // The defaults turn landscape on, so a form held in portrait must be released here.
        ApplyLandscape();
        break;
    case ACTION_CANCEL:
        break;
    default:
        // An id that is not a popup action leaves the popup open.
        return;
    }
    DeletePopup();
    Draw();
    Show();
}

void SettingsForm::OnFormBackRequested(Form&)
{
    // The setters have saved already; this gives a write that failed then another try before the
    // form is left.
    SettingsStore::GetInstance()->Save();
    (void)FormManager::GetInstance()->Back(nullptr);
}
