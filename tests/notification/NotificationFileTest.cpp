// The contact-joined notification file: the exact line format, reading old and odd lines, and names
// that hold the separator or line breaks.
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "notification/NotificationFile.h"
#include "pal/test/TestDevice.h"

using Osp::Base::DateTime;
using Osp::Base::String;

namespace {

const String PATH(NotificationFile::FILE_NEWCONTACTS);

// SetValue takes the year first, while the arguments here follow the order in the file: month,
// day, year. A bad date is reported with EXPECT because ASSERT returns without a value and cannot
// be used in a function that returns one.
NotificationType Record(const char* name, const char* number, bool read, int month = 12, int day = 25,
                        int year = 2011, int hour = 10, int minute = 30, int second = 15)
{
    NotificationType n;
    n.setContactNotification(String(name));
    n.setContactPhoneNumber(String(number));
    n.setRead(read);
    DateTime date;
    EXPECT_EQ(E_SUCCESS, date.SetValue(year, month, day, hour, minute, second));
    n.setDateNotification(date);
    return n;
}

// Runs the file code against a TestDevice, whose HostPath turns a device path into one the test
// can open directly. That lets a test check the exact bytes written, or plant lines that Write
// would not produce.
class NotificationFileTest : public ::testing::Test {
protected:
    std::string HostFile() const { return m_device.HostPath("/Home/Notifications/NewContacts.txt"); }
    // Binary mode keeps carriage returns and line feeds as they are, which the exact comparisons
    // need.
    std::string ReadHostFile() const
    {
        std::ifstream in(HostFile(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the next call reads it. Earlier content is replaced.
    void WriteHostFile(const std::string& text) const { std::ofstream(HostFile(), std::ios::binary) << text; }

    pal::test::TestDevice m_device;
};

TEST_F(NotificationFileTest, OneRecordIsOneExactLineAndReadsBackEqual)
{
    // The flag is R for read and N for unread. The date parts are padded to two digits: month 1,
    // day 2 and the time 3, 4, 5 give 01/02/2012 03:04:05.
    const NotificationType record = Record("Ana Lima", "5511999887766", true);
    EXPECT_EQ("Ana Lima#5511999887766#R#12/25/2011 10:30:15\n",
              NotificationFile::getStringWrite(record).ToStdString());

    NotificationVector list{record, Record("Bo", "4420", false, 1, 2, 2012, 3, 4, 5)};
    ASSERT_EQ(E_SUCCESS, NotificationFile::Write(&list, PATH));
    EXPECT_EQ("Ana Lima#5511999887766#R#12/25/2011 10:30:15\nBo#4420#N#01/02/2012 03:04:05\n", ReadHostFile());
    std::unique_ptr<NotificationVector> read(NotificationFile::ReadContactsFile());
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(list, *read);  // kind 0 and no message, as written
}

// Reading is lenient: a missing field keeps its default, a lower-case r counts as unread, text
// after the fourth field is dropped, and a date that does not parse leaves the default date while
// the other fields stand.
TEST_F(NotificationFileTest, LinesAsFoundInFiles)
{
    struct Case {
        const char* line;
        const char* name;
        const char* number;
        bool read;
        const char* date;  // DateTime::ToString
    };
    const char* defaultDate = "01/01/0001 00:00:00";
    const Case cases[] = {
        {"Jean-Luc Picard#1701#N#01/02/2012 03:04:05\n", "Jean-Luc Picard", "1701", false, "01/02/2012 03:04:05"},
        {"#5511#R#01/02/2012 03:04:05\n", "", "5511", true, "01/02/2012 03:04:05"},  // an empty name stays a field
        {"Ann#5511#r#01/02/2012 03:04:05\n", "Ann", "5511", false, "01/02/2012 03:04:05"},
        {"Ann#5511\n", "Ann", "5511", false, defaultDate},
        {"Ann#5511#R#13/45/2012 99:00:00\n", "Ann", "5511", true, defaultDate},
        {"Ann#5511#R#yesterday\n", "Ann", "5511", true, defaultDate},
        {"Ann#5511#R#01/02/2012 03:04:05#more\n", "Ann", "5511", true, "01/02/2012 03:04:05"},
        {"Ann#5511#R#01/02/2012 03:04:05\r\n", "Ann", "5511", true, "01/02/2012 03:04:05"},
        {"Ann#5511#R#01/02/2012 03:04:05", "Ann", "5511", true, "01/02/2012 03:04:05"},  // no line end
        // Lines of files written before escaping: a backslash not before \, #, n or r is itself.
        {"C:\\Ann\\x#5511#R#01/02/2012 03:04:05\n", "C:\\Ann\\x", "5511", true, "01/02/2012 03:04:05"},
        {"\n", "", "", false, defaultDate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const NotificationType n = NotificationFile::getNotification(String(c.line), false);
        EXPECT_EQ(c.name, n.getContactNameNoti().ToStdString());
        EXPECT_EQ(c.number, n.getContactPhoneNumber().ToStdString());
        EXPECT_EQ(c.read, n.getRead());
        EXPECT_EQ(c.date, n.getDateNotification().ToString().ToStdString());
        EXPECT_EQ(NotificationType::NOTIFICATION_CONTACT_JOINED, n.getNotificationType());
        EXPECT_TRUE(n.getNotificationMessage().IsEmpty());
    }
}

// Backslash, #, line feed and carriage return inside a value are escaped, so a line feed is stored
// as a backslash and the letter n. A name of a single backslash needs this as much as one with #:
// unescaped, it would swallow the separator behind it and join name and number.
TEST_F(NotificationFileTest, AwkwardNamesKeepEveryRecordOnItsLine)
{
    const char* names[] = {"Smith # Jones", "Line\nBreak", "Carriage\rReturn", "Back\\slash", "Tricky \\#n\\",
                           "Jean-Luc", "", "Zo\u00eb \u6771\u4eac", "#", "\\"};
    NotificationVector list;
    int i = 0;
    for (const char* name : names) {
        // Number, read flag and date change with i, from 5500 on January 1 to 5509 on January 10,
        // so records that trade places do not compare equal.
        list.push_back(Record(name, std::to_string(5500 + i).c_str(), i % 2 == 0, 1, 1 + i, 2013));
        ++i;
    }
    list.push_back(Record("Number#Sign", "55#66", true));
    ASSERT_EQ(E_SUCCESS, NotificationFile::Write(&list, PATH));

    const std::string text = ReadHostFile();
    // One line feed per record, 11 in all, shows that no name broke its line.
    EXPECT_EQ(list.size(), static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
    std::unique_ptr<NotificationVector> read(NotificationFile::Read(PATH, false));
    ASSERT_NE(nullptr, read);
    ASSERT_EQ(list.size(), read->size());
    for (std::size_t k = 0; k < list.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(list[k].getContactNameNoti().ToStdString(), (*read)[k].getContactNameNoti().ToStdString());
        EXPECT_EQ(list[k], (*read)[k]);
    }
}

TEST_F(NotificationFileTest, MissingEmptyAndNullLists)
{
    // Null stands for a file that is not there, an empty list for a file without lines.
    EXPECT_EQ(nullptr, NotificationFile::ReadContactsFile());
    WriteHostFile("");
    std::unique_ptr<NotificationVector> empty(NotificationFile::ReadContactsFile());
    ASSERT_NE(nullptr, empty);
    EXPECT_TRUE(empty->empty());

    WriteHostFile("Ann#1#R#01/02/2012 03:04:05\n");
    // A null list is reported as an error, yet the file is emptied: the old record is gone
    // afterwards.
    EXPECT_NE(E_SUCCESS, NotificationFile::Write(nullptr, PATH));
    EXPECT_EQ("", ReadHostFile());

    WriteHostFile("Ann#1#R#01/02/2012 03:04:05\n");
    EXPECT_EQ(E_SUCCESS, NotificationFile::Clean(PATH));
    EXPECT_EQ("", ReadHostFile());
    EXPECT_FALSE(std::filesystem::exists(HostFile() + ".tmp"));
}

TEST_F(NotificationFileTest, PushIdsRoundTrip)
{
    String current(L"kept");
    String next(L"kept too");
    // With nothing saved yet the call fails and leaves both arguments as they were.
    EXPECT_NE(E_SUCCESS, NotificationFile::RecoveryPushData(current, next));
    EXPECT_EQ("kept", current.ToStdString());
    EXPECT_EQ("kept too", next.ToStdString());

    // An id that is itself # comes back empty, because in the file # stands for an empty id.
    const std::pair<const char*, const char*> cases[] = {{"APA91b-current", "APA91b-next"}, {"only", ""}, {"#", "#"}};
    for (const auto& [first, second] : cases) {
        SCOPED_TRACE(first);
        ASSERT_EQ(E_SUCCESS, NotificationFile::SavePushData(String(first), String(second)));
        EXPECT_EQ(E_SUCCESS, NotificationFile::RecoveryPushData(current, next));
        EXPECT_EQ(std::string(first) == "#" ? "" : first, current.ToStdString());
        EXPECT_EQ(std::string(second) == "#" ? "" : second, next.ToStdString());
    }
}

}  // namespace
