#pragma once
// One contact-joined notification: when it arose, its kind, the platform notification's text, the
// contact's name and number (the key under which repeated notifications merge) and whether the
// user has seen it. A plain value, copied freely.
#include <cstdint>
#include <deque>

#include "Osp.h"
#include "pal/base/DateTime.h"
#include "pal/base/String.h"

class NotificationType {
public:
    enum NotificationsType : std::uint8_t {
        NOTIFICATION_CONTACT_JOINED = 0,
        NOTIFICATION_MESSAGE_RECEIVED = 2,  // never produced
    };

    Osp::Base::DateTime getDateNotification() const { return m_date; }
    void setDateNotification(const Osp::Base::DateTime& date) { m_date = date; }
    NotificationsType getNotificationType() const { return m_type; }
    void setNotificationType(NotificationsType type) { m_type = type; }
    Osp::Base::String getNotificationMessage() const { return m_message; }
    void setNotificationMessage(const Osp::Base::String& message) { m_message = message; }
    Osp::Base::String getContactNameNoti() const { return m_contactName; }
    void setContactNotification(const Osp::Base::String& name) { m_contactName = name; }
    Osp::Base::String getContactPhoneNumber() const { return m_contactPhoneNumber; }
    void setContactPhoneNumber(const Osp::Base::String& number) { m_contactPhoneNumber = number; }
    bool getRead() const { return m_read; }
    void setRead(bool read) { m_read = read; }

    // Every field equal.
    bool operator==(const NotificationType& other) const;

private:
    Osp::Base::DateTime m_date;
    NotificationsType m_type = NOTIFICATION_CONTACT_JOINED;
    Osp::Base::String m_message;
    Osp::Base::String m_contactName;
    Osp::Base::String m_contactPhoneNumber;
    bool m_read = false;
};

// The contact-joined list kept by NotificationHandle.
typedef std::deque<NotificationType> NotificationVector;
