// What the user does on the conversation screen besides reading: the edit field and Send, the typing
// indication both ways, the menus of the screen and of a message, cancelling and resending a row.
#include <memory>

#include "common/DebugLog.h"
#include "common/FormManager.h"
#include "common/UiConstants.h"
#include "common/Utils.h"
#include "conversation/ConversationForm.h"
#include "conversation/ConversationManager.h"
#include "conversation/PopupInviteEmail.h"
#include "common/DataManager.h"
#include "home/ContactsManager.h"
#include "pal/base/ByteBuffer.h"
#include "pal/base/Integer.h"
#include "pal/base/collection/ArrayList.h"
#include "pal/system/SystemTime.h"
#include "pal/ui/Clipboard.h"
#include "pal/ui/ClipboardItem.h"
#include "pal/ui/controls/ContextMenu.h"
#include "pal/ui/controls/EditField.h"
#include "pal/ui/controls/Footer.h"
#include "pal/ui/controls/Label.h"
#include "pal/ui/controls/ListView.h"

using namespace Osp::Base;
using namespace Osp::Base::Collection;
using namespace Osp::Graphics;
using namespace Osp::Ui;
using namespace Osp::Ui::Controls;

namespace {

constexpr int SEND_ITEM = 0;
// Shorter texts raise no typing indication: one or two characters leave OnTextValueChanged before
// anything is sent.
constexpr int TYPING_MIN_LENGTH = 3;
constexpr int TYPING_REFRESH_SECONDS = 15;
constexpr int NEW_MESSAGE_FORWARD = 1;
constexpr int FORWARD_TEXT = 2;
constexpr int FORWARD_PICTURE = 3;
const Color CONTEXTMENU_COLOR(111, 58, 131, 255);
const Point ATTACH_MENU_AT(3, 390);

DateTime Now()
{
    DateTime now;
    (void)Osp::System::SystemTime::GetCurrentTime(Osp::System::WALL_TIME, now);
    return now;
}

// Fifteen seconds or more since the last active indication (a clock set back counts too).
bool RefreshDue(const DateTime& last, const DateTime& now)
{
    // With the last indication at 12:00:00, due is 12:00:15: a change at 12:00:14 is too early,
    // one at 12:00:15 is due. A clock now showing 11:59:00 is due through the second test.
    DateTime due = last;
    (void)due.AddSeconds(TYPING_REFRESH_SECONDS);
    return !(now < due) || now < last;
}

// The caller owns the menu and has to cope with null. The form passes itself as listener, so a
// chosen item arrives in OnActionPerformed with the action id given to AddItem.
ContextMenu* NewMenu(const Point& at, IActionEventListener& listener)
{
    auto* menu = new ContextMenu();
    if (IsFailed(menu->Construct(at, CONTEXT_MENU_STYLE_LIST))) {
        delete menu;
        return nullptr;
    }
    (void)menu->SetColor(CONTEXTMENU_COLOR);
    (void)menu->AddActionEventListener(listener);
    return menu;
}

// Sets the text alone; date, sequence number, type, status and phone number are filled in by the
// engine's SendMessage. The object is handed over raw and the engine takes ownership of it there.
MessageObject* NewTextMessage(const String& text)
{
    auto* message = new MessageObject();
    message->SetMessageText(text);
    return message;
}

}  // namespace

// These two menus are built once and hidden, then moved and shown on demand. Either may stay null
// if it could not be made, so the methods that use them test for that. The message menu starts at
// (0, 0) because a long press sets its anchor before showing it.
void ConversationForm::BuildMenus()
{
    m_attachMenu = NewMenu(ATTACH_MENU_AT, *this);
    if (m_attachMenu != nullptr) {
        (void)m_attachMenu->AddItem(L"Take Picture From Camera", ACTION_CAMERA);
        (void)m_attachMenu->AddItem(L"Load Picture From Library", ACTION_LIBRARY);
        (void)m_attachMenu->SetShowState(false);
    }
    m_messageMenu = NewMenu(Point(0, 0), *this);
    if (m_messageMenu != nullptr) {
        (void)m_messageMenu->AddItem(L"Copy", ACTION_COPY);
        (void)m_messageMenu->AddItem(L"Forward via Tolvo", ACTION_FORWARD_TEXT);
        (void)m_messageMenu->AddItem(L"Delete", ACTION_DELETE_TEXT);
        (void)m_messageMenu->SetShowState(false);
    }
}

// Buttons and menus all report here. For a message action the row remembered by the last long
// press is turned back into a message; if that gives null, copying, forwarding and deleting do
// nothing.
void ConversationForm::OnActionPerformed(const Control&, int actionId)
{
    // These two actions leave an open picture menu alone. The others drop it, either at the end of
    // the method or just before their own early return.
    const bool keepPictureMenu = actionId == ACTION_OPTIONS || actionId == ACTION_ON_OFF_MENU;
    MessageObject* pressed = nullptr;
    // An action whose case uses pressed must have an id of at least ACTION_COPY; with a lower id
    // pressed stays null and the case has no effect.
    if (actionId >= ACTION_COPY) {
        pressed = MessageOfRow(m_pressedRow);
    }
    switch (actionId) {
    case ACTION_SEND:
        SendText();
        break;
    case ACTION_OPTIONS:
        ShowOptionsMenu();
        break;
    case ACTION_ATTACH_BUTTON:
    case ACTION_ATTACH_FOOTER:
        if (m_attachMenu != nullptr) {
            // The anchor is worked out at each press, as it depends on orientation and keypad: in
            // portrait y is 345 with the keypad open and 650 without it.
            const bool portrait = IsPortrait();
            const Point at = portrait ? (m_isKeypadOpen ? Point(42, 345) : Point(42, 650))
                                      : (m_isKeypadOpen ? Point(41, 137) : Point(41, 381));
            (void)m_attachMenu->SetAnchorPosition(at);
            (void)m_attachMenu->SetShowState(true);
            (void)m_attachMenu->Show();
        }
        break;
    case ACTION_KEYPAD:
        // The flag is not changed here. OnKeypadOpened and OnKeypadClosed set it when the keypad
        // reports its new state.
        if (m_isKeypadOpen) {
            (void)m_editField->HideKeypad();
        } else {
            (void)m_editField->ShowKeypad();
        }
        RequestRedraw();
        break;
    case ACTION_COPY:
        if (pressed != nullptr) {
            ClipboardItem item;
            if (!IsFailed(item.Construct(CLIPBOARD_DATA_TYPE_TEXT, pressed->GetMessageText()))) {
                (void)Clipboard::GetInstance()->CopyItem(item);
            }
        }
        break;
    case ACTION_FORWARD_TEXT:
    case ACTION_FORWARD_PICTURE:
        if (pressed != nullptr) {
            const bool text = actionId == ACTION_FORWARD_TEXT;
            // The new message form gets its arguments by position: the forward code, the kind of
            // content, then the content. Forwarding the text "Hi" passes 1, 2, "Hi"; a picture
            // passes 1, 3 and its local path.
            auto* args = new ArrayList();
            (void)args->Construct();
            (void)args->Add(new Integer(NEW_MESSAGE_FORWARD));
            (void)args->Add(new Integer(text ? FORWARD_TEXT : FORWARD_PICTURE));
            (void)args->Add(new String(text ? pressed->GetMessageText() : pressed->GetLocalMediaPath()));
            // Done here because the return below skips the shared cleanup, and nothing of this
            // form is touched once GoTo has been called.
            delete m_pictureMenu;
            m_pictureMenu = nullptr;
            (void)FormManager::GetInstance()->GoTo(FORM_NEW_MESSAGE_2, args);
            return;
        }
        break;
    case ACTION_DELETE_TEXT:
        if (pressed != nullptr) {
            Engine()->RemoveMessage(pressed->GetMessageId());
            ReloadConversation(m_hasLoadEarlierRow);
        }
        break;
    case ACTION_DELETE_PICTURE:
        if (pressed != nullptr) {
            Engine()->RemoveMessage(pressed->GetMessageId());
            UpdateList();
            RequestRedraw();
        }
        break;
    case ACTION_OPEN_PICTURE:
    case ACTION_DOWNLOAD_PICTURE:
        // The menu goes first, as this case also returns early. HandleRowElement then works from
        // the row and element stored by the long press, as if that element had been tapped.
        delete m_pictureMenu;
        m_pictureMenu = nullptr;
        HandleRowElement(m_pressedRow, m_pressedElement);
        return;
    default:
        break;
    }
    if (!keepPictureMenu) {
        delete m_pictureMenu;
        m_pictureMenu = nullptr;
    }
}

// Tells the other side that typing has stopped, but only if it was told that typing had begun;
// calling it twice therefore sends one request. The stop timer is cancelled in both cases.
void ConversationForm::EndTypingIndication()
{
    if (m_isTypingSent) {
        m_isTypingSent = false;
        (void)m_typingActiveTimer.Cancel();
        m_lastTypingSent = TypingEpoch();
        Engine()->SendUserIsTyping(false);
    }
    (void)m_typingStopTimer.Cancel();
}

// Ends the typing state first, then sends the field's text. A blank field stops after that first
// part, so pressing Send on blanks still ends the indication but creates no message.
void ConversationForm::SendText()
{
    if (m_locationStateLabel != nullptr) {
        (void)m_locationStateLabel->SetShowState(false);
    }
    if (m_isTypingSent) {
        m_isTypingSent = false;
        (void)m_typingActiveTimer.Cancel();
        m_lastTypingSent = TypingEpoch();
    }
    // Sent even when no indication is active, unlike in EndTypingIndication, so a text of one or
    // two characters is also followed by a stop request.
    Engine()->SendUserIsTyping(false);
    (void)m_typingStopTimer.Cancel();

    String text = m_editField->GetText();
    String trimmed(text);
    // Trimming is just for the emptiness test. The message takes the untrimmed text, so " hi "
    // keeps its blanks.
    trimmed.Trim();
    if (trimmed.IsEmpty()) {
        return;
    }
    m_pendingMessage = NewTextMessage(text);
    (void)m_editField->Clear();
    if (Footer* footer = GetFooter()) {
        (void)footer->SetItemEnabled(SEND_ITEM, false);
    }
    m_isWaitingLocationAnswer = false;
    // The member is cleared before the call because the engine owns the message from then on: it
    // lists the object, and may free it later.
    MessageObject* message = m_pendingMessage;
    m_pendingMessage = nullptr;
    (void)Engine()->SendMessage(message, false);
    ReloadConversation(false);
    ScrollToLast();
}

// Leaves the edit field, the Send button and the typing state as they are, since the text comes
// from another form and not from the field.
void ConversationForm::SendForwardedText(const String& text)
{
    MessageObject* message = NewTextMessage(text);
    (void)Engine()->SendMessage(message, false);
    ReloadConversation(false);
}

void ConversationForm::SendPictureFromPath(const String& path)
{
    if (path.IsEmpty()) {
        return;
    }
    // Made before the message exists, so a picture that yields no thumbnail leaves no row behind,
    // just the message box.
    std::unique_ptr<ByteBuffer> thumbnail(ConversationManager::CreateThumbnailFromPathN(path));
    if (thumbnail == nullptr) {
        Utils::ShowMessageBox(String(), L"Your picture could not be sent.", MSGBOX_STYLE_NONE, 2000);
        return;
    }
    m_isPictureSending = true;
    auto* message = new MessageObject();
    message->SetLocalMediaPath(path);
    message->SetImgThumbnailStrHex(Utils::ByteBufferToStringHex(*thumbnail));
    message->SetMsgStatusThumbListener(MessageObject::MESSAGE_STATUS_UPLOADING);
    message->GetThumbnailListener().SetSending(m_isPictureSending);
    message->SetMessageText(ConversationManager::PHOTO_MESSAGE_TEXT);
    // The engine gets the raw pointer; this method neither frees the message nor uses it
    // afterwards.
    Engine()->UploadImage(message, false);
    ReloadConversation(false);
}

// With trimmed true a text of blanks counts as empty and Send goes off; with false any character
// turns it on. SendText tests for blanks itself, so it does not depend on this state.
void ConversationForm::UpdateSendEnabled(bool trimmed)
{
    Footer* footer = GetFooter();
    if (footer == nullptr) {
        return;
    }
    String text = m_editField->GetText();
    if (trimmed) {
        text.Trim();
    }
    (void)footer->SetItemEnabled(SEND_ITEM, !text.IsEmpty());
    footer->RequestRedraw();
}

// Works by length. Typing "hey" sends nothing at "h" and "he" and sends the active indication at
// "hey"; clearing the field afterwards sends the stop at once. If nothing had been announced, an
// empty field starts the stop timer instead.
void ConversationForm::OnTextValueChanged(const Control&)
{
    UpdateSendEnabled(true);
    const DateTime now = Now();
    const int length = m_editField->GetTextLength();
    if (length > 0) {
        (void)m_typingStopTimer.Cancel();
    }
    if (length == 0) {
        m_lastTypingSent = now;
        if (m_isTypingSent) {
            (void)m_typingActiveTimer.Cancel();
            m_isTypingSent = false;
            Engine()->SendUserIsTyping(false);
        } else {
            (void)m_typingStopTimer.Cancel();
            (void)m_typingStopTimer.Start(TYPING_STOP_MS);
        }
        return;
    }
    // Deleting back to one or two characters does not withdraw an indication already sent. Its
    // active timer is simply not renewed and runs on.
    if (length < TYPING_MIN_LENGTH) {
        return;
    }
    // Limits the traffic while typing goes on: after an indication at 12:00:00 a change at
    // 12:00:10 sends nothing, and one at 12:00:16 sends it again.
    if (!m_isTypingSent || RefreshDue(m_lastTypingSent, now)) {
        Engine()->SendUserIsTyping(true);
        m_lastTypingSent = now;
    }
    // The active timer restarts with each change that gets this far, so it runs out
    // TYPING_ACTIVE_MS after the last of them.
    m_isTypingSent = true;
    (void)m_typingActiveTimer.Cancel();
    (void)m_typingActiveTimer.Start(TYPING_ACTIVE_MS);
}

// Moves the attach menu ahead of the keypad; OnKeypadOpened moves it once more. The attach action
// sets its own anchor, which replaces both.
void ConversationForm::OnKeypadWillOpen(Control&)
{
    if (m_attachMenu != nullptr) {
        (void)m_attachMenu->SetAnchorPosition(86, 258);
    }
}

void ConversationForm::OnKeypadOpened(Control&)
{
    m_isKeypadOpen = true;
    if (m_attachMenu != nullptr) {
        (void)m_attachMenu->SetAnchorPosition(100, 300);
    }
    UpdateSendEnabled(false);
}

void ConversationForm::OnKeypadClosed(Control&)
{
    m_isKeypadOpen = false;
    EndTypingIndication();
}

void ConversationForm::OnKeypadActionPerformed(Control&, KeypadAction)
{
    EndTypingIndication();
    (void)m_editField->HideKeypad();
}

void ConversationForm::OnScrollEndReached(Control&, ScrollEndEvent type)
{
    if (type == SCROLL_END_EVENT_END_TOP || type == SCROLL_END_EVENT_END_BOTTOM) {
        EndTypingIndication();
    }
}

// Kept for MenuPoint, because the long press event carries a row and an element but no position.
void ConversationForm::OnTouchPressed(const Control&, const Point& currentPosition, const TouchEventInfo&)
{
    m_lastTouch = currentPosition;
}

void ConversationForm::OnTouchReleased(const Control& source, const Point&, const TouchEventInfo&)
{
    // While the message menu is up, the release belongs to the long press that opened it and must
    // not close the keypad as a tap on the list does.
    const bool messageMenuShown = m_messageMenu != nullptr && m_messageMenu->GetShowState();
    if (&source == m_listView && !messageMenuShown && m_isKeypadOpen) {
        (void)m_editField->HideKeypad();
    }
}

Point ConversationForm::MenuPoint() const
{
    // The press was reported in list coordinates; menus are placed on the screen.
    const Rectangle client = GetClientAreaBounds();
    // With the client area at (0, 90), the list at (0, 10) and a touch at (120, 200), the menu
    // goes to (120, 300).
    return Point(client.x + m_listView->GetX() + m_lastTouch.x, client.y + m_listView->GetY() + m_lastTouch.y);
}

void ConversationForm::OnListViewItemLongPressed(ListView&, int index, int elementId, bool& invokeListViewItemCallback)
{
    invokeListViewItemCallback = false;
    if (elementId < 0) {
        return;
    }
    // The row and element are kept rather than the message pointer; OnActionPerformed looks the
    // message up again when an item is chosen.
    m_pressedRow = index;
    m_pressedElement = elementId;
    MessageObject* message = MessageOfRow(index);
    if (message == nullptr || message->GetMessageType() == MessageObject::MESSAGE_TYPE_TIME_SEPARATOR) {
        return;
    }
    if (message->GetMessageType() == MessageObject::MESSAGE_TYPE_PICTURE) {
        // Built anew for each press because its items depend on the picture: a local file offers
        // forward and open, a picture with just a URL offers download, and one with neither offers
        // delete alone.
        delete m_pictureMenu;
        m_pictureMenu = NewMenu(MenuPoint(), *this);
        if (m_pictureMenu == nullptr) {
            return;
        }
        if (!message->GetLocalMediaPath().IsEmpty()) {
            (void)m_pictureMenu->AddItem(L"Forward via Tolvo", ACTION_FORWARD_PICTURE);
            (void)m_pictureMenu->AddItem(L"Open message", ACTION_OPEN_PICTURE);
        } else if (!message->GetMediaUrl().IsEmpty()) {
            (void)m_pictureMenu->AddItem(L"Download", ACTION_DOWNLOAD_PICTURE);
        }
        (void)m_pictureMenu->AddItem(L"Delete message", ACTION_DELETE_PICTURE);
        (void)m_pictureMenu->SetShowState(true);
        (void)m_pictureMenu->Show();
        return;
    }
    if (m_messageMenu != nullptr) {
        (void)m_messageMenu->SetAnchorPosition(MenuPoint());
        (void)m_messageMenu->SetShowState(true);
        (void)m_messageMenu->Show();
    }
}

void ConversationForm::ShowOptionsMenu()
{
    // Rebuilt each time, as position, keypad label and the contact item depend on the present
    // state. The member is assigned straight afterwards, so it ends up as the new menu or null.
    delete m_optionsMenu;
    const bool portrait = IsPortrait();
    const Point at = portrait ? (m_isKeypadOpen ? Point(300, 440) : Point(300, 740))
                              : (m_isKeypadOpen ? Point(544, 200) : Point(544, 454));
    m_optionsMenu = NewMenu(at, *this);
    if (m_optionsMenu == nullptr) {
        return;
    }
    (void)m_optionsMenu->AddItem(m_isKeypadOpen ? L"Close KeyBoard" : L"Open KeyBoard", ACTION_KEYPAD);
    (void)m_optionsMenu->AddItem(L"Clear Messages", ACTION_CLEAR_MESSAGES);
    if (m_isServiceContact && ContactsManager::GetInstance()->GetTolvoContact(m_phone) != nullptr) {
        (void)m_optionsMenu->AddItem(L"Contact Details", ACTION_CONTACT_DETAILS);
    }
    (void)m_optionsMenu->SetShowState(true);
    (void)m_optionsMenu->Show();
}

// Compares pointers, not ids, so the message must be the listed object itself. The result is -1
// without a list or a match; CancelSendingMessage answers such an index with a reload alone.
int ConversationForm::IndexInMessages(const MessageObject* message) const
{
    if (m_messages == nullptr) {
        return -1;
    }
    for (size_t i = 0; i < m_messages->size(); ++i) {
        if ((*m_messages)[i] == message) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void ConversationForm::CancelFromRow(MessageObject* message)
{
    const int index = IndexInMessages(message);
    if (message->GetMessageType() == MessageObject::MESSAGE_TYPE_OUTGOING_TEXT) {
        Engine()->CancelSendingMessage(message->GetMessageId(), index);
    } else {
        // The thumbnail listener carries the row to the engine and the outcome back:
        // IsCancelSending is read right after CancelSendMedia. If the cancel did not take, the
        // picture keeps its status.
        message->GetThumbnailListener().SetIndexListView(index);
        message->GetThumbnailListener().SetSending(true);
        Engine()->CancelSendMedia(*message);
        if (message->GetThumbnailListener().IsCancelSending()) {
            m_isPictureSending = false;
            message->SetMsgStatusThumbListener(MessageObject::MESSAGE_STATUS_WAITING_UPLOAD);
            message->GetThumbnailListener().SetSending(false);
            message->SetMessageStatus(MessageObject::MESSAGE_STATUS_NOT_SENT);
            UpdateList();
            RequestRedraw();
        }
    }
    (void)DataManager::GetInstance()->UpdateMessageStatusByPhone(*message, m_phone);
}

// Sends a copy in place of the failed message. What is needed is taken from the old message before
// RemoveMessage, and the old one is not used after that.
void ConversationForm::ResendFromRow(MessageObject* message)
{
    const int oldId = message->GetMessageId();
    if (message->GetMessageType() != MessageObject::MESSAGE_TYPE_PICTURE) {
        String trimmed = message->GetMessageText();
        trimmed.Trim();
        if (trimmed.IsEmpty()) {
            return;
        }
        MessageObject* copy = NewTextMessage(message->GetMessageText());
        // StoreOutgoing needs the old id to clear away what is still kept under it; it sets the id
        // to 0 itself before storing the copy.
        copy->SetMessageId(oldId);
        Engine()->RemoveMessage(oldId);
        (void)Engine()->SendMessage(copy, true);
        if (Footer* footer = GetFooter()) {
            (void)footer->SetItemEnabled(SEND_ITEM, false);
        }
        return;
    }
    const String path = message->GetLocalMediaPath();
    std::unique_ptr<ByteBuffer> thumbnail(ConversationManager::CreateThumbnailFromPathN(path));
    // Checked before RemoveMessage, so a picture that can no longer be read keeps its old row.
    if (thumbnail == nullptr) {
        Utils::ShowMessageBox(String(), L"Your picture could not be sent.", MSGBOX_STYLE_NONE, 2000);
        return;
    }
    auto* copy = new MessageObject();
    copy->SetMessageId(oldId);
    copy->SetLocalMediaPath(path);
    copy->SetImgThumbnailStrHex(Utils::ByteBufferToStringHex(*thumbnail));
    copy->SetMsgStatusThumbListener(MessageObject::MESSAGE_STATUS_UPLOADING);
    copy->GetThumbnailListener().SetSending(true);
    copy->SetMessageText(ConversationManager::PHOTO_MESSAGE_TEXT);
    Engine()->RemoveMessage(oldId);
    Engine()->UploadImage(copy, true);
}

void ConversationForm::ShowInvitePopup(const String& phone)
{
    DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"recipient not a user");
    // Built once, kept until the user declines; relabelled for each number it is shown for.
    auto* popup = static_cast<PopupInviteEmail*>(m_invitePopup);
    if (popup == nullptr) {
        popup = new PopupInviteEmail(phone);
        // The member is still null here, so a failed popup is freed and the next call tries to
        // build it again.
        if (IsFailed(popup->Construct())) {
            delete popup;
            return;
        }
        m_invitePopup = popup;
    } else {
        popup->SetPhone(phone);
    }
    popup->SetEmail(m_email);
    (void)popup->SetShowState(true);
    (void)popup->Show();
}
