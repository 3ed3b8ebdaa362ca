/*
 * Keeps the list of contact-joined notifications and drives the phone's notification area and
 * badge through one shared instance. A new record goes through addNotification, which merges it by
 * phone number and raises the badge; NotifyJoined then shows its message if the setting allows.
 * The badge count is held by the platform manager, so without a manager it reads as 0 and setting
 * it does nothing. Adding records and marking them read change only the list in memory, which
 * reaches the file through NotificationFile::SaveToFile.
 */
#include "notification/NotificationHandle.h"

#include <algorithm>

#include "common/DebugLog.h"
#include "notification/NotificationFile.h"
#include "pal/app/NotificationManager.h"
#include "settings/SettingsStore.h"

using Osp::Base::String;

NotificationHandle* NotificationHandle::m_instance = nullptr;

NotificationHandle* NotificationHandle::GetInstance()
{
    if (m_instance == nullptr) {
        m_instance = new NotificationHandle();
        (void)m_instance->Construct();
    }
    return m_instance;
}

void NotificationHandle::DestroyInstace()
{
    delete m_instance;
    m_instance = nullptr;
}

NotificationHandle::~NotificationHandle()
{
    delete m_listNotiNewContacts;
    delete m_notificationManager;
}

result NotificationHandle::Construct()
{
    auto* manager = new Osp::App::NotificationManager();
    const result r = manager->Construct();
    if (IsFailed(r)) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"notification manager not available: %x", r);
        delete manager;
    } else {
        // The member is set only after a successful Construct, so a null pointer elsewhere in this
        // class means that there is no usable manager.
        m_notificationManager = manager;
    }
    // The list is loaded even without a manager. If reading gave null, the call does nothing and
    // addNotification makes a list when it first needs one.
    SetListNotiNewContacts(NotificationFile::ReadContactsFile());
    return r;
}

int NotificationHandle::GetBadgeNumber() const
{
    return m_notificationManager != nullptr ? m_notificationManager->GetBadgeNumber() : 0;
}

int NotificationHandle::GetNextBadgeNumber() const
{
    return GetBadgeNumber() + 1;
}

void NotificationHandle::SetBadgeNumber(int number)
{
    if (m_notificationManager != nullptr) {
        (void)m_notificationManager->Notify(number);
    }
}

void NotificationHandle::ResetBadgeNumber()
{
    SetBadgeNumber(0);
}

void NotificationHandle::UpdateBadge(int number)
{
    SetBadgeNumber(number);
}

result NotificationHandle::Notify(const String& text, const String& launchArguments)
{
    if (m_notificationManager == nullptr) {
        return E_INVALID_STATE;
    }
    return m_notificationManager->Notify(text, GetNextBadgeNumber(), launchArguments);
}

bool NotificationHandle::addNotification(NotificationType& notification)
{
    if (notification.getNotificationType() != NotificationType::NOTIFICATION_CONTACT_JOINED) {
        return false;
    }
    if (m_listNotiNewContacts == nullptr) {
        m_listNotiNewContacts = new NotificationVector();
    }
    const auto same = std::find_if(m_listNotiNewContacts->begin(), m_listNotiNewContacts->end(),
                                   [&](const NotificationType& stored) {
                                       return stored.getContactPhoneNumber() == notification.getContactPhoneNumber();
                                   });
    // Numbers match by exact text. A record found this way keeps its old date, name and position
    // and only becomes unread again; the new one is not stored.
    if (same != m_listNotiNewContacts->end()) {
        same->setRead(false);
    } else {
        m_listNotiNewContacts->push_front(notification);
    }
    // The badge rises for a merged record too, so two notifications for one number add 2 to it
    // while the list gains one record.
    UpdateBadge(GetNextBadgeNumber());
    return true;
}

bool NotificationHandle::AddNotificationPush(NotificationType& notification)
{
    return addNotification(notification);
}

bool NotificationHandle::NotifyJoined(NotificationType& notification)
{
    if (!addNotification(notification)) {
        return false;
    }
    // The record is already stored at this point, so a disabled setting or an absent manager still
    // counts as success.
    if (!SettingsStore::GetInstance()->IsJoinNotificationEnabled() || m_notificationManager == nullptr) {
        return true;
    }
    // No badge number is passed, because addNotification has already raised the badge.
    return !IsFailed(m_notificationManager->Notify(notification.getNotificationMessage()));
}

bool NotificationHandle::NotifyUser(NotificationType& notification)
{
    return NotifyJoined(notification);
}

bool NotificationHandle::NotifyPush(NotificationType& notification)
{
    return NotifyJoined(notification);
}

void NotificationHandle::NotificationsRead(bool /*unused*/)
{
    if (m_listNotiNewContacts == nullptr) {
        return;
    }
    // The badge is left alone; clearing it takes a separate ResetBadgeNumber call.
    for (NotificationType& notification : *m_listNotiNewContacts) {
        notification.setRead(true);
    }
}

bool NotificationHandle::NewNotifications() const
{
    return GetUnreadNotificationsCount() > 0;
}

int NotificationHandle::GetUnreadNotificationsCount() const
{
    if (m_listNotiNewContacts == nullptr) {
        return 0;
    }
    return static_cast<int>(std::count_if(m_listNotiNewContacts->begin(), m_listNotiNewContacts->end(),
                                          [](const NotificationType& n) { return !n.getRead(); }));
}

void NotificationHandle::CleanNotifications()
{
    if (m_listNotiNewContacts != nullptr) {
        m_listNotiNewContacts->clear();
    }
    (void)NotificationFile::Clean(String(NotificationFile::FILE_NEWCONTACTS));
}

NotificationVector* NotificationHandle::GetListNotiNewContacts()
{
    if (m_listNotiNewContacts != nullptr) {
        // New records are put at the front and reach their place by date only here. The list
        // object stays the same but its records move, so an index taken before this call may mean
        // another record afterwards.
        std::stable_sort(m_listNotiNewContacts->begin(), m_listNotiNewContacts->end(),
                         [](const NotificationType& a, const NotificationType& b) {
                             return a.getDateNotification() < b.getDateNotification();
                         });
    }
    return m_listNotiNewContacts;
}

void NotificationHandle::SetListNotiNewContacts(NotificationVector* list)
{
    // The second test keeps the handle from deleting the very list it is being given. A null
    // leaves the present list in place.
    if (list == nullptr || list == m_listNotiNewContacts) {
        return;
    }
    delete m_listNotiNewContacts;
    m_listNotiNewContacts = list;
}
