/*
 * Checks the in-memory message record and the per-conversation row that wraps one, with no
 * database fixture involved. The tests cover default values, the numeric values of stored enums,
 * how coordinates affect the location flag, copying, and newest-first ordering. Two small helpers
 * build rows that differ only in their date, which is what the ordering test compares.
 */
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "conversation/LastMessageObject.h"
#include "conversation/MessageObject.h"
#include "pal/base/DateTime.h"

using Osp::Base::DateTime;

namespace {

// Seconds are fixed at 0, so two calls with the same arguments give equal dates and one minute is
// the smallest difference a test can express.
DateTime At(int year, int month, int day, int hour, int minute)
{
    DateTime date;
    EXPECT_EQ(E_SUCCESS, date.SetValue(year, month, day, hour, minute, 0));
    return date;
}

LastMessageObject RowAt(const DateTime& date)
{
    MessageObject m;
    m.SetMessageDate(date);
    return LastMessageObject(m);
}

}  // namespace

TEST(MessageObjectTest, NewRecordIsEmptyAndUnplaced)
{
    MessageObject m;
    EXPECT_EQ(0, m.GetMessageId());
    EXPECT_EQ(0, m.GetMessageSequence());
    EXPECT_EQ(MessageObject::MESSAGE_STATUS_UNDEFINED, m.GetMessageStatus());
    EXPECT_EQ(MessageObject::MESSAGE_STATUS_UNDEFINED, m.GetMsgStatusThumbListener());
    EXPECT_FALSE(m.HasLocation());
    EXPECT_FALSE(m.GetCanBeCancelled());
    EXPECT_TRUE(m.GetMessageToken().IsEmpty());
    // A new record holds the default DateTime value; it is not stamped with the current time.
    EXPECT_EQ(DateTime(), m.GetMessageDate());
    // The list index starts at -1 because 0 would be a valid position.
    EXPECT_EQ(-1, m.GetThumbnailListener().GetIndexListView());
    EXPECT_FALSE(m.GetThumbnailListener().IsSending());
    EXPECT_FALSE(m.GetThumbnailListener().IsCancelSending());
}

// The stored numbers are part of the database format.
TEST(MessageObjectTest, StoredValuesKeepTheirNumbers)
{
    // Types and statuses are numbered separately, so both may use 4. Inserting an enumerator in
    // the middle would shift the later values and change what existing rows mean.
    EXPECT_EQ(4, MessageObject::MESSAGE_TYPE_TIME_SEPARATOR);
    EXPECT_EQ(4, MessageObject::MESSAGE_STATUS_DELIVERED);
    EXPECT_EQ(8, MessageObject::MESSAGE_STATUS_NOT_SENT);
    EXPECT_EQ(10, MessageObject::MESSAGE_STATUS_UNREAD);
    EXPECT_EQ(13, MessageObject::MESSAGE_STATUS_DRAFT);
    EXPECT_EQ(14, MessageObject::MESSAGE_STATUS_NOT_SENT_NOT_USER);
    EXPECT_EQ(3, MessageObject::SHARE_STATUS_FAILED);
}

TEST(MessageObjectTest, CoordinatesSetTheLocationFlagButNeverClearIt)
{
    struct Case {
        bool flagBefore;
        double latitude;
        double longitude;
        bool flagAfter;
    };
    const Case cases[] = {
        {false, 0.0, 0.0, false},
        {false, -23.5, 0.0, true},
        {false, 0.0, -46.6, true},
        {true, 0.0, 0.0, true},
    };
    for (const Case& c : cases) {
        MessageObject m;
        // The flag has to be set before the coordinates, otherwise this call would overwrite what
        // their setters did to it.
        m.SetMessageLocation(c.flagBefore);
        m.SetMessageLocationLat(c.latitude);
        m.SetMessageLocationLong(c.longitude);
        EXPECT_EQ(c.flagAfter, m.HasLocation()) << c.latitude << "," << c.longitude;
        EXPECT_EQ(c.latitude, m.GetMessageLocationLatitude());
        EXPECT_EQ(c.longitude, m.GetMessageLocationLongitude());
    }
}

TEST(MessageObjectTest, CopyKeepsTransferStateAndFindsById)
{
    MessageObject m;
    m.SetMessageId(17);
    m.SetMessageText(L"caf\u00e9");
    m.GetThumbnailListener().SetIndexListView(3);
    m.GetThumbnailListener().SetSending(true);
    m.GetThumbnailListener().SetCancelSending(true);

    // Copy construction and assignment are separate code paths, so both results go through the
    // same checks, including the transfer state held in the nested thumbnail listener.
    MessageObject copy(m);
    MessageObject assigned;
    assigned = m;
    for (const MessageObject* c : {&copy, &assigned}) {
        // A record compares equal to a plain integer when that is its id, which lets a list of
        // messages be searched by id.
        EXPECT_TRUE(*c == 17);
        EXPECT_FALSE(*c == 18);
        EXPECT_EQ(m.GetMessageText(), c->GetMessageText());
        EXPECT_EQ(3, c->GetThumbnailListener().GetIndexListView());
        EXPECT_TRUE(c->GetThumbnailListener().IsSending());
        EXPECT_TRUE(c->GetThumbnailListener().IsCancelSending());
    }
}

// std::sort needs a strict ordering, so two rows with the same date must compare false in both
// directions; answering true for a tie would make the sort undefined.
TEST(LastMessageObjectTest, ComparatorSortsNewestFirstAndTiesCompareFalse)
{
    LastMessageObject older = RowAt(At(2012, 3, 5, 9, 7));
    LastMessageObject newer = RowAt(At(2012, 3, 5, 9, 8));
    LastMessageObject sameAsNewer = RowAt(At(2012, 3, 5, 9, 8));

    EXPECT_TRUE(LastMessageObject::Comparator(&newer, &older));
    EXPECT_FALSE(LastMessageObject::Comparator(&older, &newer));
    EXPECT_FALSE(LastMessageObject::Comparator(&newer, &sameAsNewer));
    EXPECT_FALSE(LastMessageObject::Comparator(&sameAsNewer, &newer));

    // The older row goes in first, so the sort has to swap the two for the check to pass.
    std::vector<LastMessageObject*> rows = {&older, &newer};
    std::sort(rows.begin(), rows.end(), LastMessageObject::Comparator);
    EXPECT_EQ(&newer, rows.front());
}

TEST(LastMessageObjectTest, CopiesCarryPhoneAndMessage)
{
    MessageObject m;
    m.SetMessageId(5);
    LastMessageObject row(m);
    row.SetPhoneNumber("5511123");
    LastMessageObject copy(row);
    EXPECT_EQ(Osp::Base::String("5511123"), copy.GetPhoneNumber());
    EXPECT_EQ(5, copy.GetMessageObject().GetMessageId());
    // A row built from a message alone has no phone number; it must be set separately, as above.
    EXPECT_TRUE(LastMessageObject(m).GetPhoneNumber().IsEmpty());
}

TEST(LastMessageObjectTest, UnknownNumberHasNoUserIdEveryTime)
{
    LastMessageObject row;
    row.SetPhoneNumber("5511123");
    EXPECT_EQ(0, row.GetUserId());
    // Asking twice checks that the first lookup leaves nothing behind that changes the second
    // answer.
    EXPECT_EQ(0, row.GetUserId());
}
