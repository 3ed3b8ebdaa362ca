// The engine's calls into the rest of the application: contacts, notifications and the screens.
#include "common/FormId.h"
#include "conversation/ConversationManager.h"
#include "home/ContactsManager.h"
#include "home/UserContact.h"
#include "notification/NotificationHandle.h"

using Osp::Base::String;

// Gives an empty string for a phone without a contact, so callers have to expect one. The contact
// is only read here and stays with the contacts manager.
String ConversationManager::ContactName(const String& phone)
{
    const UserContact* contact = ContactsManager::GetInstance()->GetTolvoContact(phone);
    return contact != nullptr ? contact->GetDisplayName() : String();
}

// A contact alone is not enough: one whose status is anything but TOLVO_USER counts as no service
// user, just like an unknown phone.
bool ConversationManager::IsServiceUser(const String& phone)
{
    const UserContact* contact = ContactsManager::GetInstance()->GetTolvoContact(phone);
    return contact != nullptr && contact->GetTolvoStatus() == UserContact::TOLVO_USER;
}

void ConversationManager::PostNotification(const String& text, const String& phone)
{
    (void)NotificationHandle::GetInstance()->Notify(text, phone);
}

void ConversationManager::ClearNotifications()
{
    NotificationHandle* notifications = NotificationHandle::GetInstance();
    notifications->ResetBadgeNumber();
    notifications->NotificationsRead(true);
    notifications->CleanNotifications();
}

bool ConversationManager::IsConversationScreenCurrent() const
{
    // When a host exists its form type decides alone: an attached listener does not count while
    // another form is on top.
    if (m_screenHost != nullptr) {
        return m_screenHost->GetCurrentFormType() == FORM_CONVERSATION;
    }
    // The conversation screen is attached exactly while it is active.
    return m_listener != nullptr;
}

// False without a host, which also turns RefreshHomeScreen into a no-op.
bool ConversationManager::IsHomeScreenCurrent() const
{
    return m_screenHost != nullptr && m_screenHost->GetCurrentFormType() == FORM_HOME;
}

void ConversationManager::RefreshCurrentScreen()
{
    if (m_screenHost != nullptr) {
        m_screenHost->RefreshCurrentScreen();
    }
}

void ConversationManager::RefreshHomeScreen()
{
    // The host refreshes whatever screen is on top, so the check keeps a change of the home rows
    // from redrawing another screen.
    if (IsHomeScreenCurrent()) {
        RefreshCurrentScreen();
    }
}

// Without a host this is false, in step with ShowNotSentPopup, which then posts a notification and
// shows no popup.
bool ConversationManager::IsNotSentPopupShown() const
{
    return m_screenHost != nullptr && m_screenHost->IsNotSentPopupShown();
}

void ConversationManager::ShowNotSentPopup(const MessageObject& copy)
{
    if (m_screenHost != nullptr) {
        m_screenHost->ShowNotSentPopup(copy);
    } else {
        // No popup to show it in: the user still learns it.
        notifyUser(false, copy.GetMessagePhoneNumber(), MessageObject::MESSAGE_TYPE_DRAFT, String());
    }
}
