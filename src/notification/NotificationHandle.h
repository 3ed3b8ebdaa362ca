#pragma once
// The application's one keeper of contact-joined notifications and its one user of the phone's
// notification area and icon badge. The list is read from the notification file on creation;
// repeated notifications for one number merge into one record (made unread again); every stored
// or revived record and every message notification raises the badge by one.
//
// The list object, once made, lives as long as the handle (CleanNotifications empties it but
// keeps it), so a screen may hold the pointer GetListNotiNewContacts returned until
// DestroyInstace.
#include "Osp.h"
#include "notification/NotificationType.h"
#include "pal/base/String.h"

namespace pal::app { class NotificationManager; }

class NotificationHandle {
public:
    static NotificationHandle* GetInstance();
    // Deletes the list, the platform manager and the instance; the next GetInstance reads the
    // file again.
    static void DestroyInstace();

    result Construct();

    int GetBadgeNumber() const;
    int GetNextBadgeNumber() const;
    void SetBadgeNumber(int number);
    void ResetBadgeNumber();
    void UpdateBadge(int number);

    // A platform notification for a message, with the badge raised and the launch arguments.
    result Notify(const Osp::Base::String& text, const Osp::Base::String& launchArguments);

    // Stores (or revives) a contact-joined record and raises the badge; false for another kind.
    bool addNotification(NotificationType& notification);
    bool AddNotificationPush(NotificationType& notification);
    // addNotification, then the record's message as a platform notification when contact-joined
    // notifications are on. True when the record was stored and any notification shown.
    bool NotifyUser(NotificationType& notification);
    bool NotifyPush(NotificationType& notification);

    void NotificationsRead(bool unused);
    bool NewNotifications() const;
    int GetUnreadNotificationsCount() const;
    // Empties the list and the notification file.
    void CleanNotifications();
    // Sorted in place by date, earliest first (records of equal dates keep their order); null
    // without a list.
    NotificationVector* GetListNotiNewContacts();
    // Takes over a non-null list (a list held already is deleted).
    void SetListNotiNewContacts(NotificationVector* list);

private:
    NotificationHandle() = default;
    ~NotificationHandle();
    NotificationHandle(const NotificationHandle&) = delete;
    NotificationHandle& operator=(const NotificationHandle&) = delete;

    [[nodiscard]] bool NotifyJoined(NotificationType& notification);

    static NotificationHandle* m_instance;

    pal::app::NotificationManager* m_notificationManager = nullptr;
    NotificationVector* m_listNotiNewContacts = nullptr;
};
