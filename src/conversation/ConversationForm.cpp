/*
 * Screen of one conversation: it turns activation arguments into a contact and number, has the
 * engine load the messages, and shows them as list rows. OnInitializing wires controls and timers
 * once; OnActivating then runs on each showing and OnDeactivating undoes it, saving the draft and
 * leaving the engine's listener. The list pulls its rows through GetItemCount and CreateItem, and
 * MessageOfRow maps a row to the engine's newest-first messages or to messages waiting for a
 * location. m_pageCount sets how far back the rows reach, and changing it needs a list update to
 * take effect. Touches on rows end in HandleRowElement, which pages, opens other forms, cancels or
 * resends.
 */
#include "conversation/ConversationForm.h"

#include <algorithm>

#include "common/DebugLog.h"
#include "common/FormManager.h"
#include "common/TolvoConfiguration.h"
#include "common/Utils.h"
#include "conversation/ConversationManager.h"
#include "home/ContactsManager.h"
#include "home/UserContact.h"
#include "pal/base/Boolean.h"
#include "pal/base/Double.h"
#include "pal/base/Integer.h"
#include "pal/base/LongLong.h"
#include "pal/base/collection/ArrayList.h"
#include "pal/graphics/Bitmap.h"
#include "pal/system/PowerManager.h"
#include "pal/system/SystemTime.h"
#include "pal/ui/controls/Button.h"
#include "pal/ui/controls/ContextMenu.h"
#include "pal/ui/controls/CustomItem.h"
#include "pal/ui/controls/EditField.h"
#include "pal/ui/controls/Footer.h"
#include "pal/ui/controls/Header.h"
#include "pal/ui/controls/Label.h"
#include "pal/ui/controls/ListView.h"
#include "pal/ui/controls/Popup.h"

using namespace Osp::Base;
using namespace Osp::Base::Collection;
using namespace Osp::Graphics;
using namespace Osp::Ui;
using namespace Osp::Ui::Controls;

namespace {

const wchar_t* const PICTURE_SLOT_IMAGE = L"/Common/Conversation/NotificationImage.png";
const wchar_t* const PICTURE_BUTTON_IMAGE = L"/Common/Conversation/PictureIcon.png";
// Loaded into m_balloons by index, so the order and number of entries must match BALLOON_COUNT and
// the code that picks a balloon.
const wchar_t* const BALLOON_IMAGES[] = {L"/Common/GreenBalloon.png", L"/Common/RedBalloon.png",
                                         L"/Common/GrayBalloon.png", L"/Common/BlueBalloonLeft.png",
                                         L"/Common/BlueBalloonRight.png"};

// The panel grows from 80 to 113 to make room for the typing label and shrinks again when it's
// hidden.
constexpr int TYPING_PANEL_SHOWN_HEIGHT = 113;
constexpr int TYPING_PANEL_HIDDEN_HEIGHT = 80;
constexpr int SEND_ITEM = 0;

const Dimension LOADING_POPUP_SIZE(384, 142);
// Measured inside the popup: top 6 plus height 136 reaches the popup's full height of 142.
const Rectangle LOADING_LABEL_RECT(-7, 6, 384, 136);
constexpr int LOADING_TEXT_SIZE = 27;
const Color POPUP_COLOR(227, 218, 230, 255);
const Color BLACK(0, 0, 0, 255);

void Log(const char* function, int line, const wchar_t* text)
{
    DebugLog::GetInstance()->AddLog(function, line, text);
}

// Frees the elements as well as the list. Deleting the list alone would leave the boxed values
// behind, so the list must own them. Null is accepted.
void DeleteList(IList* list)
{
    if (list != nullptr) {
        list->RemoveAll(true);
        delete list;
    }
}

// An entry that is null or no String reads as empty text, which spares callers the type check.
String StringAt(const IList& list, int index)
{
    const auto* s = dynamic_cast<const String*>(list.GetAt(index));
    return s != nullptr ? *s : String();
}

}  // namespace

ConversationManager* ConversationForm::Engine()
{
    return ConversationManager::GetInstance();
}

// A fixed past date that m_lastTypingSent starts from, so that it holds a valid time before the
// first notice.
DateTime ConversationForm::TypingEpoch()
{
    DateTime t;
    (void)t.SetValue(2000, 1, 1, 0, 0, 0);
    return t;
}

// Pointers start as null so that the destructor may delete them even if OnInitializing never ran.
// The icons are loaded here, while the balloons and the picture slot follow in OnInitializing. A
// contact id of -1 means no contact.
ConversationForm::ConversationForm()
    : TolvoForm(String(L"CONVERSATION_FORM"), true, true),
      m_isSharingLocation(false),
      m_isKeypadOpen(false),
      m_isWaitingLocationAnswer(false),
      m_isTypingSent(false),
      m_isPictureSending(false),
      m_isServiceContact(false),
      m_contactId(-1),
      m_pageCount(0),
      m_locationKey(0),
      m_hasLoadEarlierRow(false),
      m_locationRetries(0),
      m_pressedRow(0),
      m_pressedElement(0),
      m_pendingMessage(nullptr),
      m_editField(nullptr),
      m_sharePositionButton(nullptr),
      m_sharePictureButton(nullptr),
      m_typingPanel(nullptr),
      m_locationStateLabel(nullptr),
      m_typingLabel(nullptr),
      m_popups{nullptr, nullptr, nullptr, nullptr},
      m_optionsMenu(nullptr),
      m_invitePopup(nullptr),
      m_listView(nullptr),
      m_activationArgs(nullptr),
      m_sendingIcon(Utils::GetImageN(L"/Common/Conversation/MiniSendingIcon.png")),
      m_sentIcon(Utils::GetImageN(L"/Common/Conversation/MiniSentIcon.png")),
      m_deliveredIcon(Utils::GetImageN(L"/Common/Conversation/MiniDeliveredIcon.png")),
      m_notSentIcon(Utils::GetImageN(L"/Common/Conversation/NotDeliveredWarning.png")),
      m_resendIcon(Utils::GetImageN(L"/Common/Conversation/RefreshMessageIcon.png")),
      m_resendPressedIcon(Utils::GetImageN(L"/Common/Conversation/RefreshMessageIconPressed.png")),
      m_cancelIcon(Utils::GetImageN(L"/Common/Conversation/CancelSendImageIcon.png")),
      m_cancelPressedIcon(Utils::GetImageN(L"/Common/Conversation/CancelSendImageIconPressed.png")),
      m_positionImage(Utils::GetImageN(L"/Common/Conversation/PositionImage.png")),
      m_miniGpsIcon(Utils::GetImageN(L"Common/Conversation/MiniGPSIcon.png")),
      m_pictureSlotImage(nullptr),
      m_loadEarlierImage(nullptr),
      m_loadEarlierPressedImage(nullptr),
      m_balloons{nullptr, nullptr, nullptr, nullptr, nullptr},
      m_attachMenu(nullptr),
      m_messageMenu(nullptr),
      m_pictureMenu(nullptr),
      m_messages(nullptr),
      m_orientation(ORIENTATION_STATUS_PORTRAIT)
{
}

ConversationForm::~ConversationForm()
{
    Osp::System::PowerManager::RemoveScreenEventListener(*this);
    // Asks for the existing engine instead of calling Engine(), and unregisters only if there is
    // one. The listener must go, or the engine would keep a pointer to a destroyed form.
    if (ConversationManager* engine = ConversationManager::GetExistingInstance()) {
        engine->RemoveListener(this);
    }
    for (Bitmap* b : {m_sendingIcon, m_sentIcon, m_deliveredIcon, m_notSentIcon, m_resendIcon, m_resendPressedIcon,
                      m_cancelIcon, m_cancelPressedIcon, m_positionImage, m_miniGpsIcon, m_pictureSlotImage,
                      m_loadEarlierImage, m_loadEarlierPressedImage}) {
        delete b;
    }
    for (Bitmap* b : m_balloons) {
        delete b;
    }
    // Waiting messages belong to this form. m_messages is not freed, because it points at the
    // engine's own list.
    for (MessageObject* m : m_waitingLocationMessages) {
        delete m;
    }
    delete m_pendingMessage;
    // OnTerminating may have freed this list and the options menu already. It sets both to null,
    // so a second pass here is harmless.
    DeleteList(m_activationArgs);
    for (Popup*& popup : m_popups) {
        delete popup;
        popup = nullptr;
    }
    delete m_invitePopup;
    delete m_optionsMenu;
    delete m_attachMenu;
    delete m_messageMenu;
    delete m_pictureMenu;
}

result ConversationForm::OnInitializing()
{
    (void)TolvoForm::OnInitializing();
    (void)Osp::System::PowerManager::SetScreenEventListener(*this);
    SetFormBackEventListener(this);
    BuildMenus();

    m_typingPanel = GetControl(L"IDC_PANEL1");
    m_locationStateLabel = dynamic_cast<Label*>(GetControl(L"IDC_LOCATION_STATE", true));
    m_typingLabel = dynamic_cast<Label*>(GetControl(L"IDC_LABEL_TYPING", true));
    m_editField = dynamic_cast<EditField*>(GetControl(L"IDC_MESSAGE_TEXT", true));
    m_sharePositionButton = dynamic_cast<Button*>(GetControl(L"IDC_SHARE_POS", true));
    m_sharePictureButton = dynamic_cast<Button*>(GetControl(L"IDC_SHARE_PIC", true));
    m_listView = dynamic_cast<ListView*>(GetControl(L"IDC_LISTVIEW"));
    // The list and the edit field are used without null checks in several methods, so
    // initialization fails without them. The other controls are optional and tested at each use.
    if (m_listView == nullptr || m_editField == nullptr) {
        Log(__PRETTY_FUNCTION__, __LINE__, L"layout without list or edit field");
        return E_FAILURE;
    }

    (void)m_listView->SetItemDividerColor(Color(255, 255, 255, 255));
    (void)m_listView->SetItemProvider(*this);
    (void)m_listView->AddListViewItemEventListener(*this);
    (void)m_listView->AddTouchEventListener(*this);
    (void)m_listView->AddScrollEventListener(*this);
    (void)AddKeyEventListener(*this);
    (void)m_editField->AddKeyEventListener(*this);
    (void)m_editField->AddTextEventListener(*this);
    (void)m_editField->AddKeypadEventListener(*this);
    (void)m_editField->SetOverlayKeypadCommandButtonVisible(false);
    if (Footer* footer = GetFooter()) {
        (void)footer->AddActionEventListener(*this);
    }
    if (m_sharePositionButton != nullptr) {
        m_sharePositionButton->SetActionId(ACTION_SHARE_POSITION);
        (void)m_sharePositionButton->AddActionEventListener(*this);
    }
    if (m_sharePictureButton != nullptr) {
        m_sharePictureButton->SetActionId(ACTION_ATTACH_BUTTON);
        (void)m_sharePictureButton->AddActionEventListener(*this);
        // The same picture serves the normal, highlighted and pressed states, so touching the
        // button doesn't change its look.
        if (Bitmap* icon = Utils::GetImageN(PICTURE_BUTTON_IMAGE)) {
            (void)m_sharePictureButton->SetNormalBackgroundBitmap(*icon);
            (void)m_sharePictureButton->SetHighlightedBackgroundBitmap(*icon);
            (void)m_sharePictureButton->SetPressedBackgroundBitmap(*icon);
            delete icon;
        }
    }

    m_pictureSlotImage = Utils::GetImageN(PICTURE_SLOT_IMAGE);
    for (int i = 0; i < BALLOON_COUNT; ++i) {
        m_balloons[i] = Utils::GetImageN(BALLOON_IMAGES[i]);
    }

    m_isSharingLocation = Engine()->IsSharingLocation();
    if (m_locationStateLabel != nullptr) {
        (void)m_locationStateLabel->SetShowState(m_isSharingLocation);
    }

    // One page of messages to begin with. GetItemCount multiplies this by PAGE_SIZE, so it must be
    // at least 1 for messages to be listed.
    m_pageCount = 1;
    for (Osp::Base::Runtime::Timer* timer : {&m_typingActiveTimer, &m_typingLabelTimer, &m_typingStopTimer, &m_loadingTimer}) {
        (void)timer->Construct(*this);
    }
    if (Footer* footer = GetFooter()) {
        (void)footer->SetItemEnabled(SEND_ITEM, false);
        RequestRedraw();
    }
    m_lastTypingSent = TypingEpoch();
    return E_SUCCESS;
}

result ConversationForm::OnTerminating()
{
    // Set to null after freeing, since the destructor frees the same members again.
    DeleteList(m_activationArgs);
    m_activationArgs = nullptr;
    delete m_optionsMenu;
    m_optionsMenu = nullptr;
    return E_SUCCESS;
}

result ConversationForm::OnDraw()
{
    const int status = GetOrientationStatus();
    // Rows are rebuilt only when the orientation differs, not on each draw. The new value is
    // stored before UpdateList, so a draw that follows from it finds no change.
    if (status != m_orientation) {
        // Bubble widths follow the screen width.
        m_orientation = status;
        UpdateList();
    }
    return E_SUCCESS;
}

result ConversationForm::OnActivating(IList* args)
{
    m_orientation = GetOrientationStatus();
    ConversationManager* engine = Engine();
    // Null arguments mean the same conversation is shown again: contact, number and sharing state
    // are kept, and just the listener and the rows are renewed.
    if (args == nullptr) {
        engine->SetListener(this);
        ReloadConversation(false);
        return E_SUCCESS;
    }
    // Must come first, because the location key, the title and the engine request below use the
    // m_phone and m_name it sets.
    OpenActivationArgs(args);

    long long key = 0;
    // The sharing state is stored per number under a key made from it. Only the value "1" means
    // sharing. A number that yields no key gets key 0 and sharing off, so nothing is carried over
    // from the previous contact.
    if (TolvoConfiguration::MakeLocationKey(m_phone, key)) {
        m_locationKey = key;
        m_isSharingLocation = TolvoConfiguration::GetInstance()->GetAttributeValue(key) == String(L"1");
    } else {
        m_locationKey = 0;
        m_isSharingLocation = false;
    }
    if (m_sharePositionButton != nullptr) {
        m_sharePositionButton->RequestRedraw();
    }

    if (m_typingLabel != nullptr) {
        String typing(m_name);
        typing.Append(L" is typing...");
        (void)m_typingLabel->SetText(typing);
    }
    // Hides a typing label left from an earlier conversation. No redraw is asked for, since the
    // method ends with one.
    ShowUserIsTyping(false, false);
    (void)SetTitleText(m_name);

    // Registered before the refresh, so that list updates the engine reports from then on reach
    // this form.
    engine->SetListener(this);
    if (!m_phone.IsEmpty()) {
        engine->RefreshUserConversation(m_phone);
    }
    // Taken after the refresh, when the engine has been given this number. The draft is read at
    // the same point, as GetDraftMessage takes no number of its own.
    m_messages = &engine->GetMessages();
    (void)m_editField->SetText(engine->GetDraftMessage());

    // A picture to send (from the picture preview) or a forwarded text or picture.
    if (m_activationArgs->GetCount() == 4) {
        // With four entries the last is a picture path. It is copied and removed before sending,
        // which leaves the plain id, name and number.
        const String path = StringAt(*m_activationArgs, 3);
        (void)m_activationArgs->RemoveAt(3, true);
        SendPictureFromPath(path);
    } else if (m_activationArgs->GetCount() == 5) {
        const auto* kind = dynamic_cast<const Integer*>(m_activationArgs->GetAt(3));
        const int kindValue = kind != nullptr ? kind->value : 0;
        // Index 4 is removed before index 3; the other way round, the payload would move to 3 and
        // the second removal would miss it.
        const String payload = StringAt(*m_activationArgs, 4);
        (void)m_activationArgs->RemoveAt(4, true);
        (void)m_activationArgs->RemoveAt(3, true);
        // Kind 3 is a picture path and kind 2 a text. An entry that isn't an Integer reads as 0
        // and sends nothing.
        if (kindValue == 3) {
            SendPictureFromPath(payload);
        } else if (kindValue == 2) {
            SendForwardedText(payload);
        }
    }

    // Follows the sending, so that a message added by it is among the rows before the list scrolls
    // to the end.
    UpdateList();
    ScrollToLast();
    RequestRedraw();
    return E_SUCCESS;
}

// Keeps a private copy of the arguments; the caller's list is not freed here. The old copy is
// destroyed first, so args must be a different list. Entries are read by position, and CopyArrayN
// drops types it can't copy, which would shift the ones behind them.
void ConversationForm::OpenActivationArgs(IList* args)
{
    DeleteList(m_activationArgs);
    auto* list = dynamic_cast<ArrayList*>(args);
    m_activationArgs = list != nullptr ? Utils::CopyArrayN(list) : nullptr;
    // An empty list stands in for a failed copy, so m_activationArgs is never null after this
    // method.
    if (m_activationArgs == nullptr) {
        m_activationArgs = new ArrayList();
        (void)m_activationArgs->Construct();
    }
    const int count = m_activationArgs->GetCount();
    if (count >= 1) {
        const auto* id = dynamic_cast<const LongLong*>(m_activationArgs->GetAt(0));
        m_contactId = id != nullptr ? id->value : -1;
    }
    if (count >= 2) {
        m_name = StringAt(*m_activationArgs, 1);
    }
    if (count >= 3) {
        m_phone = StringAt(*m_activationArgs, 2);
        // Without a name the number serves as one: "15550100" becomes "+15550100".
        if (m_name.IsEmpty()) {
            m_name = String(L"+");
            m_name.Append(m_phone);
        }
        if (!m_phone.IsEmpty()) {
            // Cleared before the lookup, so that a contact without an address, or an unknown
            // number, doesn't keep the previous contact's.
            m_email.Clear();
            UserContact* contact = ContactsManager::GetInstance()->GetTolvoContact(m_phone);
            m_isServiceContact = contact != nullptr;
            if (contact != nullptr) {
                const std::deque<String> emails = contact->GetEmails();
                if (!emails.empty()) {
                    m_email = emails.front();
                }
            }
        }
    }
}

result ConversationForm::OnDeactivating()
{
    ConversationManager* engine = Engine();
    const String text = m_editField != nullptr ? m_editField->GetText() : String();
    if (!text.IsEmpty()) {
        // The draft is a local object, so the pointer passed to the engine is good only during the
        // call.
        MessageObject draft;
        draft.SetMessageText(text);
        draft.SetMessageType(MessageObject::MESSAGE_TYPE_DRAFT);
        draft.SetMessageStatus(MessageObject::MESSAGE_STATUS_DRAFT);
        DateTime now;
        (void)Osp::System::SystemTime::GetCurrentTime(Osp::System::WALL_TIME, now);
        draft.SetMessageDate(now);
        engine->InsertDraftMessage(&draft);
    } else {
        // An emptied field removes the stored draft; otherwise the old text would come back at the
        // next activation.
        engine->DeleteDraftMessage();
    }
    (void)m_typingLabelTimer.Cancel();
    (void)m_typingStopTimer.Cancel();
    // The popup is taken down here because its timer is cancelled next and would no longer do it.
    DeleteLoadingPopup();
    (void)m_loadingTimer.Cancel();
    m_locationRetries = 0;
    ShowUserIsTyping(false, false);
    engine->RemoveListener(this);
    RequestRedraw();
    return E_SUCCESS;
}

void ConversationForm::OnUpdateListView()
{
    UpdateList();
    // An empty conversation gets no popup. Otherwise the timer is started afresh, so several
    // updates in a row keep the popup up until LOADING_POPUP_MS after the last one.
    if (m_listView->GetItemCount() > 0) {
        ScrollToLast();
        ShowLoadingPopup();
        (void)m_loadingTimer.Cancel();
        (void)m_loadingTimer.Start(LOADING_POPUP_MS);
    }
}

void ConversationForm::ShowLoadingPopup()
{
    // The slot holds one popup, so an earlier one is removed first. That also leaves the slot null
    // if Construct fails below.
    DeleteLoadingPopup();
    auto* popup = new Popup();
    if (IsFailed(popup->Construct(false, LOADING_POPUP_SIZE))) {
        delete popup;
        return;
    }
    (void)popup->SetColor(POPUP_COLOR);
    auto* label = new Label();
    (void)label->Construct(LOADING_LABEL_RECT, String(L"Loading..."));
    label->SetName(L"Wait Message");
    (void)label->SetTextConfig(LOADING_TEXT_SIZE, LABEL_TEXT_STYLE_NORMAL);
    (void)label->SetTextColor(BLACK);
    (void)popup->AddControl(*label);
    // Stored before it's shown, so that DeleteLoadingPopup can find it. The label has been given
    // to the popup and isn't tracked separately.
    m_popups[LOADING_POPUP] = popup;
    (void)popup->SetShowState(true);
    (void)popup->Show();
}

void ConversationForm::DeleteLoadingPopup()
{
    if (m_popups[LOADING_POPUP] != nullptr) {
        (void)m_popups[LOADING_POPUP]->SetShowState(false);
        delete m_popups[LOADING_POPUP];
        m_popups[LOADING_POPUP] = nullptr;
    }
}

void ConversationForm::OnUserEventReceivedN(pal::base::RequestId requestId, IList* args)
{
    switch (requestId) {
    case FORM_EVENT_DELETE_CONVERSATIONS:
        Engine()->DeleteUserConversation();
        ReloadConversation(false);
        RequestRedraw();
        // Deleting the conversation also closes the invite popup, so this case runs on into the
        // next.
        [[fallthrough]];
    case FORM_EVENT_HIDE_INVITE_POPUP:
        if (m_invitePopup != nullptr) {
            (void)m_invitePopup->SetShowState(false);
            delete m_invitePopup;
            m_invitePopup = nullptr;
        }
        RequestRedraw();
        break;
    default:
        break;
    }
    // The list belongs to this handler, so it's freed for each request, including ones the switch
    // doesn't know.
    DeleteList(args);
}

void ConversationForm::OnFormBackRequested(Form&)
{
    (void)m_editField->HideKeypad();
    // If the form is shown again, it starts with the newest page rather than with all pages opened
    // before.
    m_pageCount = 1;
    (void)FormManager::GetInstance()->BackAll();
}

void ConversationForm::OnScreenOn()
{
    Engine()->SetIsOnScreenOn(true);
}

void ConversationForm::OnTimerExpired(Osp::Base::Runtime::Timer& timer)
{
    // The four timers share this handler and are told apart by address.
    if (&timer == &m_typingLabelTimer) {
        ShowUserIsTyping(false, true);
    } else if (&timer == &m_typingActiveTimer) {
        // Clearing the flag records that no typing notice is in force. The stop timer below sends
        // the same message but leaves the flag alone.
        m_isTypingSent = false;
        Engine()->SendUserIsTyping(false);
    } else if (&timer == &m_typingStopTimer) {
        Engine()->SendUserIsTyping(false);
    } else if (&timer == &m_loadingTimer) {
        DeleteLoadingPopup();
        RequestRedraw();
    }
}

// --- Rows ---

int ConversationForm::GetItemCount()
{
    if (m_messages == nullptr) {
        m_messages = &Engine()->GetMessages();
    }
    const int n = static_cast<int>(m_messages->size());
    const int w = static_cast<int>(m_waitingLocationMessages.size());
    // Time separators are entries of the message list but don't count towards a page, so they're
    // subtracted before comparing with the page limit.
    const int s = static_cast<int>(std::count_if(m_messages->begin(), m_messages->end(), [](const MessageObject* m) {
        return m->GetMessageType() == MessageObject::MESSAGE_TYPE_TIME_SEPARATOR;
    }));
    const int shown = PAGE_SIZE * m_pageCount;
    if (n + w - s > shown) {
        // The count and this flag are set together, so the flag is current only after a call of
        // this method.
        m_hasLoadEarlierRow = true;
        // Separators among the newest `shown` messages are listed with them.
        int separators = 0;
        int passed = 0;
        // Walks from the newest message and counts the separators passed until a full page of real
        // messages is found.
        for (auto it = m_messages->begin(); it != m_messages->end() && passed < shown; ++it) {
            if ((*it)->GetMessageType() == MessageObject::MESSAGE_TYPE_TIME_SEPARATOR) {
                ++separators;
            } else {
                ++passed;
            }
        }
        // The extra 1 is the row that loads earlier messages. If shown were 20, with 50 entries
        // and 3 separators on the way, this gives min(50, 24) = 24 rows.
        return std::min(n, shown + 1 + separators);
    }
    m_hasLoadEarlierRow = false;
    return n + w;
}

MessageObject* ConversationForm::MessageOfRow(int index)
{
    if (m_messages == nullptr) {
        m_messages = &Engine()->GetMessages();
    }
    // Called before IsLoadEarlierRow because it also refreshes m_hasLoadEarlierRow.
    const int count = GetItemCount();
    if (index < 0 || index >= count || IsLoadEarlierRow(index)) {
        return nullptr;
    }
    const int n = static_cast<int>(m_messages->size());
    const int w = static_cast<int>(m_waitingLocationMessages.size());
    // The number of oldest entries left out, including the one whose place the load-earlier row
    // takes. With 50 entries and 24 rows it is 26; when everything is listed it is 0.
    const int skip = std::max(0, n - count);
    if (index < n) {
        // Rows run from old to new but entries from new to old, hence the reversal. For 50 entries
        // and 24 rows, row 1 is entry 50 - 1 - 1 - 26 = 22 and row 23 is entry 0, the newest.
        const int entry = n - 1 - index - skip;
        return entry >= 0 && entry < n ? (*m_messages)[entry] : nullptr;
    }
    // Waiting messages follow the others, also reversed: with n = 3 and w = 2, row 3 is waiting
    // entry 1 and row 4 entry 0.
    const int entry = n + w - 1 - index - skip;
    return entry >= 0 && entry < w ? m_waitingLocationMessages[entry] : nullptr;
}

// Builds a row on demand by message type; DeleteItem frees it later. Building has a side effect:
// it can mark messages as read, so a row that comes into view may change the engine's state.
ListItemBase* ConversationForm::CreateItem(int index, int itemWidth)
{
    auto* item = new CustomItem();
    if (IsLoadEarlierRow(index)) {
        BuildLoadEarlierRow(item, itemWidth);
        return item;
    }
    MessageObject* message = MessageOfRow(index);
    if (message == nullptr) {
        // The list still needs an item for this index, so it gets an empty row one unit high.
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"no message for row %d", index);
        (void)item->Construct(Dimension(itemWidth, 1), LIST_ANNEX_STYLE_NORMAL);
        return item;
    }
    const MessageObject::MessageType type = message->GetMessageType();
    if (type == MessageObject::MESSAGE_TYPE_TIME_SEPARATOR) {
        BuildSeparator(item, message, index);
    } else if (type == MessageObject::MESSAGE_TYPE_PICTURE) {
        if (IsOutgoingPictureStatus(message->GetMessageStatus())) {
            showThumbnailMediaSent(item, message);
        } else {
            // A received picture counts as read once its row is built. The test keeps later
            // rebuilds from reporting it again.
            if (message->GetMessageStatus() != MessageObject::MESSAGE_STATUS_READ) {
                MarkRead(*message);
            }
            showThumbnailMediaReceived(item, message);
        }
    } else {
        getConversationItem(item, message, itemWidth, index);
        // For text, just the newest message is reported, and only if it is incoming and unread.
        // This happens after the row is built, so the row is made with the unread status.
        if (!m_messages->empty() && message == m_messages->front() &&
            type == MessageObject::MESSAGE_TYPE_INCOMING_TEXT &&
            message->GetMessageStatus() == MessageObject::MESSAGE_STATUS_UNREAD) {
            MarkRead(*message);
        }
    }
    const Color white(255, 255, 255, 255);
    (void)item->SetBackgroundColor(LIST_ITEM_DRAWING_STATUS_PRESSED, white);
    // Separators and pictures keep their own highlighted background; the pressed one is white for
    // all of these rows.
    if (type != MessageObject::MESSAGE_TYPE_TIME_SEPARATOR && type != MessageObject::MESSAGE_TYPE_PICTURE) {
        (void)item->SetBackgroundColor(LIST_ITEM_DRAWING_STATUS_HIGHLIGHTED, white);
    }
    return item;
}

bool ConversationForm::DeleteItem(int, ListItemBase* item, int)
{
    delete item;
    // True reports that the row has been freed here, so the list must not free it again.
    return true;
}

void ConversationForm::MarkRead(MessageObject& message)
{
    // The local status is changed first, so the engine gets a message that already says it is
    // read.
    message.SetMessageStatus(MessageObject::MESSAGE_STATUS_READ);
    Engine()->SetMessageRead(message);
}

bool ConversationForm::IsOutgoingPictureStatus(MessageObject::MessageStatus status)
{
    // Relies on the order of the enum: values from PENDING to NOT_SENT must all be outgoing.
    // NOT_SENT_NOT_USER is named separately, so a status added between the two limits would count
    // as outgoing as well.
    return (status >= MessageObject::MESSAGE_STATUS_PENDING && status <= MessageObject::MESSAGE_STATUS_NOT_SENT) ||
           status == MessageObject::MESSAGE_STATUS_NOT_SENT_NOT_USER;
}

void ConversationForm::UpdateList()
{
    if (m_listView != nullptr) {
        (void)m_listView->UpdateList();
    }
}

void ConversationForm::ScrollToLast()
{
    const int count = m_listView->GetItemCount();
    if (count > 0) {
        (void)m_listView->ScrollToItem(count - 1);
    }
}

void ConversationForm::ReloadConversation(bool keepPosition)
{
    // Another form may be on top when this is called; then the list is left alone.
    if (FormManager::GetInstance()->GetCurrentFormType() != FORM_CONVERSATION) {
        return;
    }
    UpdateList();
    const int count = m_listView->GetItemCount();
    // If PAGE_SIZE were 20, with 2 pages and 41 rows, the target is 41 + 20 - 1 - 40 = 20, the
    // last row of the newly added page. With few rows the result can be negative, so it's clamped
    // to the valid range, which exists only for a count above 0.
    if (count > 0) {
        // After loading earlier messages the rows that were on top stay in view.
        const int target = keepPosition ? count + PAGE_SIZE - 1 - PAGE_SIZE * m_pageCount : count - 1;
        (void)m_listView->ScrollToItem(std::clamp(target, 0, count - 1));
    }
    (void)m_listView->Draw();
    (void)m_listView->Show();
    m_listView->RequestRedraw();
}

// Each call with show set restarts the label timer, so the label disappears TYPING_LABEL_MS after
// the last notice, when OnTimerExpired calls this method again with show false. Pass redraw as
// false where the caller draws the form anyway.
void ConversationForm::ShowUserIsTyping(bool show, bool redraw)
{
    if (m_typingLabel != nullptr) {
        (void)m_typingLabel->SetShowState(show);
    }
    if (m_typingPanel != nullptr) {
        (void)m_typingPanel->SetSize(m_typingPanel->GetWidth(), show ? TYPING_PANEL_SHOWN_HEIGHT : TYPING_PANEL_HIDDEN_HEIGHT);
    }
    if (show) {
        (void)m_typingLabelTimer.Cancel();
        (void)m_typingLabelTimer.Start(TYPING_LABEL_MS);
    } else {
        (void)m_typingLabelTimer.Cancel();
    }
    if (redraw) {
        (void)Draw();
        (void)Show();
    }
}

void ConversationForm::OnListViewItemStateChanged(ListView&, int index, int elementId, ListItemStatus)
{
    HandleRowElement(index, elementId);
}

void ConversationForm::HandleRowElement(int index, int elementId)
{
    if (elementId == ELEMENT_LOAD_EARLIER && IsLoadEarlierRow(index)) {
        // Raised before the reload, because GetItemCount and the scroll target are both computed
        // from the page count.
        ++m_pageCount;
        Engine()->GetMoreMessages();
        ReloadConversation(true);
        return;
    }
    MessageObject* message = MessageOfRow(index);
    if (message == nullptr || elementId == -1) {
        return;
    }
    // Builds the image viewer's arguments in a fixed order: path, token, id as text, and whether
    // the picture was sent. The list is handed to GoTo and not freed here.
    auto pictureArgs = [message](const String& path, bool sent) {
        auto* args = new ArrayList();
        (void)args->Construct();
        (void)args->Add(new String(path));
        (void)args->Add(new String(message->GetMessageToken()));
        (void)args->Add(new String(Integer::ToString(message->GetMessageId())));
        (void)args->Add(new Boolean(sent));
        return args;
    };
    switch (elementId) {
    case ELEMENT_RECEIVED_PICTURE:
        (void)FormManager::GetInstance()->GoTo(FORM_IMAGE_VIEW, pictureArgs(message->GetMediaUrl(), false));
        return;
    // A sent picture opens from its local file, a received one from its media address.
    case ELEMENT_SENT_PICTURE:
        (void)FormManager::GetInstance()->GoTo(FORM_IMAGE_VIEW, pictureArgs(message->GetLocalMediaPath(), true));
        return;
    case ELEMENT_CANCEL:
        CancelFromRow(message);
        return;
    case ELEMENT_RESEND:
        ResendFromRow(message);
        // The engine's list is fetched again after the resend, before the rows are rebuilt from
        // it. The message pointer isn't used past this point.
        m_messages = &Engine()->GetMessages();
        ReloadConversation(false);
        return;
    default:
        break;
    }
    // An outgoing text with a location opens the map from any element not handled above, while
    // other messages do so only from the position element.
    if ((message->HasLocation() && message->GetMessageType() == MessageObject::MESSAGE_TYPE_OUTGOING_TEXT) ||
        elementId == ELEMENT_POSITION) {
        auto* args = new ArrayList();
        (void)args->Construct();
        (void)args->Add(new Double(message->GetMessageLocationLatitude()));
        (void)args->Add(new Double(message->GetMessageLocationLongitude()));
        (void)FormManager::GetInstance()->GoTo(FORM_GMAPS, args);
    }
}

void ConversationForm::OnListViewItemSwept(ListView&, int, SweepDirection)
{
    if (m_locationStateLabel != nullptr) {
        m_locationStateLabel->RequestRedraw();
    }
}

int ConversationForm::FormWidth() const
{
    return GetBounds().width;
}

bool ConversationForm::IsPortrait() const
{
    const int status = GetOrientationStatus();
    // Tests for the two landscape values, so each other status, upside-down portrait included,
    // counts as portrait.
    return status != ORIENTATION_STATUS_LANDSCAPE && status != ORIENTATION_STATUS_LANDSCAPE_REVERSE;
}
