/*
 * Tells the user that a message was not sent and lets them retry it. Construct loads the layout,
 * connects the buttons and puts the recipient's name in the label. Both buttons first go through
 * Close, which hides the popup and redraws the current form; Retry then hands a fresh copy of the
 * stored message to ConversationManager and moves to the conversation form. The peer number inside
 * the message drives both the label and the retry, so it must be set before the popup is created.
 */
#include "conversation/PopupMsgNotSent.h"

#include "common/BuildButton.h"
#include "common/DebugLog.h"
#include "common/FormId.h"
#include "common/FormManager.h"
#include "common/TolvoForm.h"
#include "common/Utils.h"
#include "conversation/ConversationManager.h"
#include "home/ContactsManager.h"
#include "home/UserContact.h"
#include "pal/base/collection/ArrayList.h"
#include "pal/ui/controls/Label.h"

using Osp::Base::String;

namespace {

constexpr const wchar_t* LAYOUT = L"MSG_NOT_SENT_POPUP";

void RedrawCurrentScreen()
{
    if (TolvoForm* form = FormManager::GetInstance()->GetCurrentForm()) {
        form->RequestRedraw();
    }
}

}  // namespace

// Copies the message into the member, so later changes to the caller's object do not reach the
// label or the retry.
PopupMsgNotSent::PopupMsgNotSent(MessageObject& message) : m_message(message) {}

result PopupMsgNotSent::Construct()
{
    const result r = Popup::Construct(String(LAYOUT));
    if (IsFailed(r)) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"layout not built: %x", r);
        return r;
    }
    m_cancelButton = BuildButton(*this, L"ID_BUTTON_CANCEL", *this, ACTION_CANCEL).GetButton();
    m_retryButton = BuildButton(*this, L"ID_BUTTON_RETRY", *this, ACTION_RETRY).GetButton();
    const String phone = m_message.GetMessagePhoneNumber();
    String name;
    if (const UserContact* contact = ContactsManager::GetInstance()->GetTolvoContact(phone)) {
        name = contact->GetDisplayName();
    }
    // Covers both a number with no service contact and a contact with an empty display name: the
    // label then shows the number itself.
    if (name.IsEmpty()) {
        name = phone;
    }
    if (auto* label = dynamic_cast<Osp::Ui::Controls::Label*>(GetControl(L"ID_LABEL", true))) {
        String text(L"Your message to ");
        text.Append(name);
        text.Append(L" was not sent.");
        (void)label->SetText(text);
    }
    return E_SUCCESS;
}

void PopupMsgNotSent::OnActionPerformed(const Osp::Ui::Control&, int actionId)
{
    switch (actionId) {
    case ACTION_CANCEL:
        Close();
        break;
    case ACTION_RETRY:
        // Closing comes first because Retry may end with this popup deleted, after which no member
        // may be touched. It also hides the popup when Retry returns early for want of a contact.
        Close();
        Retry();
        break;
    default:
        break;
    }
}

void PopupMsgNotSent::Close()
{
    (void)SetShowState(false);
    RedrawCurrentScreen();
}

void PopupMsgNotSent::Retry()
{
    const String phone = m_message.GetMessagePhoneNumber();
    const UserContact* contact = ContactsManager::GetInstance()->GetTolvoContact(phone);
    if (contact == nullptr) {
        // The number no longer belongs to a service user: there is nobody to send it to.
        return;
    }
    // Built first: the contact lives in a list that the engine's work below may rebuild.
    Osp::Base::Collection::ArrayList* args = Utils::MakeConversationArgsN(*contact, phone);
    ConversationManager* engine = ConversationManager::GetInstance();
    engine->RefreshUserConversation(phone);
    // The copy keeps the failed message's id, so the engine replaces that row.
    auto* copy = new MessageObject(m_message);
    engine->RemoveMessage(m_message.GetMessageId());
    copy->SetCanBeCancelled(true);
    copy->SetMessageStatus(MessageObject::MESSAGE_STATUS_SENDING);
    // A picture goes back through the upload path with its thumbnail marked as uploading and
    // sending; any other type is sent as text.
    if (copy->GetMessageType() == MessageObject::MESSAGE_TYPE_PICTURE) {
        copy->SetMsgStatusThumbListener(MessageObject::MESSAGE_STATUS_UPLOADING);
        copy->GetThumbnailListener().SetSending(true);
        // Replaces whatever text the failed picture carried with the engine's fixed photo text
        // before the upload starts.
        copy->SetMessageText(ConversationManager::PHOTO_MESSAGE_TEXT);
        engine->UploadImage(copy, true);
    } else {
        // Outgoing location messages share this type, so they take this branch too and keep the
        // coordinates copied with the message.
        copy->SetMessageType(MessageObject::MESSAGE_TYPE_OUTGOING_TEXT);
        (void)engine->SendMessage(copy, true);
    }
    // Last step: the popup may be deleted once the conversation screen takes over.
    (void)FormManager::GetInstance()->GoTo(FORM_CONVERSATION, args);
}
