// The contact-joined notifications in memory: merging by number, the badge, platform notifications
// and the join setting, the list across a restart.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "notification/NotificationFile.h"
#include "notification/NotificationHandle.h"
#include "pal/test/TestDevice.h"
#include "pal/test/ui/Notifications.h"
#include "settings/SettingsStore.h"

using Osp::Base::DateTime;
using Osp::Base::String;
using pal::test::ui::Notifications;

namespace {

// No date, read flag or kind is set, so records made here share the defaults; a test that needs a
// certain date or kind sets it afterwards.
NotificationType Joined(const char* name, const char* number)
{
    NotificationType n;
    n.setContactNotification(String(name));
    n.setContactPhoneNumber(String(number));
    n.setNotificationMessage(String(name) + String(L" has joined Tolvo. Send a free message!"));
    return n;
}

// The texts the notification area showed (badge-only updates carry no text).
std::vector<std::string> ShownTexts()
{
    std::vector<std::string> texts;
    for (const auto& record : Notifications::Journal()) {
        if (!record.text.empty()) {
            texts.push_back(record.text);
        }
    }
    return texts;
}

// Exercises NotificationHandle with a TestDevice for each test, while Notifications records what
// the platform was asked to show. GetInstance creates the handler when there is none, so
// destroying it and asking again acts as a restart. The list it hands out still belongs to the
// handler.
class NotificationHandleTest : public ::testing::Test {
protected:
    // A destructor body runs before the members are destroyed, so the singletons go while m_device
    // still exists, and none of their state reaches the next test.
    ~NotificationHandleTest() override
    {
        NotificationHandle::DestroyInstace();
        SettingsStore::DestroyInstance();
    }

    pal::test::TestDevice m_device;
};

// There is no list object until a record is stored, so callers must expect null as well as an
// empty list.
TEST_F(NotificationHandleTest, NothingBeforeTheFirstRecord)
{
    NotificationHandle* handle = NotificationHandle::GetInstance();
    EXPECT_EQ(0, handle->GetUnreadNotificationsCount());
    EXPECT_FALSE(handle->NewNotifications());
    EXPECT_EQ(nullptr, handle->GetListNotiNewContacts());
    EXPECT_EQ(0, handle->GetBadgeNumber());
}

// Records are matched by phone number. The second join for 5511 turns the stored record unread
// again instead of adding one, so the unread count is 1 while the badge, which marking as read
// does not lower, goes from 1 to 2.
TEST_F(NotificationHandleTest, RepeatedJoinRevivesOneRecordAndRaisesTheBadgeEachTime)
{
    SettingsStore::GetInstance()->SetJoinNotification(true);
    NotificationHandle* handle = NotificationHandle::GetInstance();
    NotificationType first = Joined("Ana", "5511");
    ASSERT_TRUE(handle->NotifyUser(first));
    handle->NotificationsRead(true);
    EXPECT_FALSE(handle->NewNotifications());
    NotificationType again = Joined("Ana Again", "5511");
    ASSERT_TRUE(handle->NotifyUser(again));

    NotificationVector* list = handle->GetListNotiNewContacts();
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(1u, list->size());
    EXPECT_FALSE(list->front().getRead());
    EXPECT_EQ("Ana", list->front().getContactNameNoti().ToStdString()) << "the stored record keeps its name";
    EXPECT_EQ(1, handle->GetUnreadNotificationsCount());
    EXPECT_EQ(2, Notifications::Badge());
    EXPECT_EQ((std::vector<std::string>{"Ana has joined Tolvo. Send a free message!",
                                        "Ana Again has joined Tolvo. Send a free message!"}),
              ShownTexts());
}

// The setting governs the text shown: both entry points still store their record and raise the
// badge, which ends at 2 with no text in the journal.
TEST_F(NotificationHandleTest, JoinSettingOffStoresWithoutShowing)
{
    SettingsStore::GetInstance()->SetJoinNotification(false);
    NotificationHandle* handle = NotificationHandle::GetInstance();
    NotificationType joined = Joined("Ana", "5511");
    EXPECT_TRUE(handle->NotifyUser(joined));
    NotificationType pushed = Joined("Bo", "4420");
    EXPECT_TRUE(handle->NotifyPush(pushed));
    EXPECT_EQ(2, handle->GetUnreadNotificationsCount());
    EXPECT_EQ(2, Notifications::Badge());
    EXPECT_TRUE(ShownTexts().empty());
}

// A record of another kind is turned away without side effects: it leaves no list, no badge and no
// journal entry.
TEST_F(NotificationHandleTest, OtherKindsAreRefused)
{
    NotificationHandle* handle = NotificationHandle::GetInstance();
    NotificationType message = Joined("Ana", "5511");
    message.setNotificationType(NotificationType::NOTIFICATION_MESSAGE_RECEIVED);
    EXPECT_FALSE(handle->NotifyUser(message));
    EXPECT_FALSE(handle->AddNotificationPush(message));
    EXPECT_EQ(nullptr, handle->GetListNotiNewContacts());
    EXPECT_EQ(0, Notifications::Badge());
    EXPECT_TRUE(Notifications::Journal().empty());
}

TEST_F(NotificationHandleTest, MessageNotificationsCarryTheLaunchArgumentAndResetWorks)
{
    NotificationHandle* handle = NotificationHandle::GetInstance();
    // The second argument travels as the launch argument of the platform notification, and each
    // call raises the badge by one.
    ASSERT_EQ(E_SUCCESS, handle->Notify(String(L"New message from Ana"), String(L"5511")));
    ASSERT_EQ(E_SUCCESS, handle->Notify(String(L"New message from Bo"), String(L"4420")));
    const auto journal = Notifications::Journal();
    ASSERT_EQ(2u, journal.size());
    EXPECT_EQ(1, journal[0].badge);
    EXPECT_EQ("5511", journal[0].launchArguments);
    EXPECT_EQ(2, journal[1].badge);
    handle->ResetBadgeNumber();
    EXPECT_EQ(0, Notifications::Badge());
}

TEST_F(NotificationHandleTest, TheListOutlivesARestartSortedAndCleaning)
{
    NotificationHandle* handle = NotificationHandle::GetInstance();
    // Added out of order: March 20, 5 and 12 for numbers 1, 2 and 3, so sorting by date gives 2,
    // 3, 1.
    const int days[] = {20, 5, 12};
    const char* numbers[] = {"1", "2", "3"};
    for (int i = 0; i < 3; ++i) {
        NotificationType n = Joined("N", numbers[i]);
        DateTime date;
        ASSERT_EQ(E_SUCCESS, date.SetValue(2012, 3, days[i], 8, 0, 0));
        n.setDateNotification(date);
        ASSERT_TRUE(handle->AddNotificationPush(n));
    }
    // The save has to come before the handler is destroyed, because the new handler gets its list
    // from the file.
    NotificationFile::SaveToFile();
    NotificationHandle::DestroyInstace();

    handle = NotificationHandle::GetInstance();
    NotificationVector* list = handle->GetListNotiNewContacts();
    ASSERT_NE(nullptr, list);
    std::vector<std::string> order;
    for (const NotificationType& n : *list) {
        order.push_back(n.getContactPhoneNumber().ToStdString());
    }
    EXPECT_EQ((std::vector<std::string>{"2", "3", "1"}), order);  // earliest first
    EXPECT_EQ(3, handle->GetUnreadNotificationsCount());

    handle->CleanNotifications();
    EXPECT_EQ(list, handle->GetListNotiNewContacts()) << "the list object stays for screens holding it";
    EXPECT_TRUE(list->empty());
    NotificationHandle::DestroyInstace();
    // Cleaning reaches the file too. It is still present but without lines, so the read gives an
    // empty list and not null.
    std::unique_ptr<NotificationVector> file(NotificationFile::ReadContactsFile());
    ASSERT_NE(nullptr, file);
    EXPECT_TRUE(file->empty());
}

// Records with the same date must keep their relative order, which a plain std::sort does not
// promise. A shorter list could hide the difference, since common implementations finish ranges of
// about 16 elements with an insertion sort, which keeps equal ones in order.
TEST_F(NotificationHandleTest, EqualDatesKeepTheirOrder)
{
    NotificationHandle* handle = NotificationHandle::GetInstance();
    for (const char* number : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16",
                               "17", "18", "19", "20"}) {
        NotificationType n = Joined("N", number);
        ASSERT_TRUE(handle->AddNotificationPush(n));
    }
    NotificationVector* list = handle->GetListNotiNewContacts();
    ASSERT_NE(nullptr, list);
    EXPECT_EQ("20", list->front().getContactPhoneNumber().ToStdString()) << "newest first while dates are equal";
    EXPECT_EQ("1", list->back().getContactPhoneNumber().ToStdString());
}

}  // namespace
