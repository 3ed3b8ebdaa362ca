/*
 * Compares notifications over all their fields, unlike the merging in NotificationHandle, which
 * looks only at the phone number.
 */
#include "notification/NotificationType.h"

bool NotificationType::operator==(const NotificationType& other) const
{
    return m_date == other.m_date && m_type == other.m_type && m_message == other.m_message &&
           m_contactName == other.m_contactName && m_contactPhoneNumber == other.m_contactPhoneNumber &&
           m_read == other.m_read;
}
