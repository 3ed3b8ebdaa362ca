/*
 * Turns notification records into escaped text lines and back, and keeps the push ids in a second
 * small file. Writing takes each record through escaping into a temporary file, which is then
 * moved over the real one. Reading takes each line through field splitting, assignment by position
 * and date parsing, and hands a new list to the caller. The push-id file is simpler: its two lines
 * are written in place and unescaped, and their order carries the meaning.
 */
#include "notification/NotificationFile.h"

#include <memory>
#include <vector>

#include "common/DebugLog.h"
#include "notification/NotificationHandle.h"
#include "pal/base/Integer.h"
#include "pal/base/utility/StringTokenizer.h"
#include "pal/io/File.h"

using Osp::Base::DateTime;
using Osp::Base::String;
using Osp::Io::File;

const wchar_t* const NotificationFile::FILE_NEWCONTACTS = L"/Home/Notifications/NewContacts.txt";
const wchar_t* const NotificationFile::FILE_PUSH = L"/Home/Notifications/PushInfo.txt";

namespace {

const wchar_t* const DELIMITATOR = L"#";
const wchar_t* const END_LINE = L"\n";
const wchar_t* const READ = L"R";
const wchar_t* const NOT_READ = L"N";
const wchar_t* const TEMPORARY_SUFFIX = L".tmp";
const wchar_t* const NO_PUSH_ID = L"#";

constexpr char16_t SEPARATOR = u'#';
constexpr char16_t ESCAPE = u'\\';

enum NotificationField { FIELD_NAME = 0, FIELD_NUMBER = 1, FIELD_READ = 2, FIELD_DATE = 3 };

// A name or number as one field: the escape character, the separator and line ends escaped.
[[nodiscard]] String EscapeField(const String& text)
{
    std::u16string out;
    for (char16_t c : text.ToU16()) {
        // Each character is looked at once, so a backslash added here is not escaped again: the
        // name A#1 becomes A\#1.
        switch (c) {
        case ESCAPE: out += u"\\\\"; break;
        case SEPARATOR: out += u"\\#"; break;
        case u'\n': out += u"\\n"; break;
        case u'\r': out += u"\\r"; break;
        default: out += c; break;
        }
    }
    return String(out);
}

// The fields of a line without its line end, split on every unescaped separator (empty fields
// kept) and unescaped. A backslash before any other character is itself.
[[nodiscard]] std::vector<String> SplitFields(const std::u16string& line)
{
    std::vector<String> fields;
    std::u16string field;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char16_t c = line[i];
        // The size test leaves a backslash at the very end of the line as ordinary text. For
        // example, A\#1#55 gives the two fields A#1 and 55, because the first separator is
        // consumed together with its backslash.
        if (c == ESCAPE && i + 1 < line.size()) {
            const char16_t next = line[i + 1];
            const char16_t decoded = next == u'n' ? u'\n' : next == u'r' ? u'\r' : next;
            if (next == ESCAPE || next == SEPARATOR || next == u'n' || next == u'r') {
                field += decoded;
                ++i;
                continue;
            }
        }
        if (c == SEPARATOR) {
            fields.emplace_back(field);
            field.clear();
            continue;
        }
        field += c;
    }
    // The last field has no separator after it, so it is added here. An empty line therefore still
    // gives one empty field.
    fields.emplace_back(field);
    return fields;
}

void LogFailure(const char* function, int line, result r)
{
    if (r != E_END_OF_FILE) {
        DebugLog::GetInstance()->AddLog(function, line, L"Error");
    }
}

// One line of the push-id file without its line end; "#" or a failed read gives none.
[[nodiscard]] result ReadPushId(File& file, String& id)
{
    String line;
    const result r = file.Read(line);
    if (IsFailed(r)) {
        id.Clear();
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L" ERROR TRYING TO READ PUSH DATA FILE %S",
                                        String(GetErrorMessage(r)));
        return r;
    }
    (void)line.Replace(String(END_LINE), String());
    // The comparison works only because the line end has just been removed.
    id = line == String(NO_PUSH_ID) ? String() : line;
    return E_SUCCESS;
}

}  // namespace

// Only the name and number need escaping: the flag is one fixed letter and the date is DateTime's
// own text. The order of the fields must match NotificationField, since reading goes by position.
String NotificationFile::getStringWrite(const NotificationType& notification)
{
    String line = EscapeField(notification.getContactNameNoti());
    line.Append(DELIMITATOR);
    line.Append(EscapeField(notification.getContactPhoneNumber()));
    line.Append(DELIMITATOR);
    line.Append(notification.getRead() ? READ : NOT_READ);
    line.Append(DELIMITATOR);
    line.Append(notification.getDateNotification().ToString());
    line.Append(END_LINE);
    return line;
}

result NotificationFile::Write(const NotificationVector* list, const String& path)
{
    const String temporary = path + String(TEMPORARY_SUFFIX);
    result r = E_SUCCESS;
    {
        // The inner block destroys the File before the temporary file is moved or removed below.
        File file;
        r = file.Construct(temporary, "w+", true);
        if (IsFailed(r)) {
            LogFailure(__PRETTY_FUNCTION__, __LINE__, r);
            return r;
        }
        // A null list skips the loop. A failed write ends it with r still holding that failure, so
        // the flush is skipped and the temporary file is removed.
        for (std::size_t i = 0; list != nullptr && i < list->size() && !IsFailed(r); ++i) {
            r = file.Write(getStringWrite((*list)[i]));
        }
        if (!IsFailed(r)) {
            r = file.Flush();
        }
    }
    if (IsFailed(r)) {
        LogFailure(__PRETTY_FUNCTION__, __LINE__, r);
        (void)File::Remove(temporary);
        return r;
    }
    r = File::Move(temporary, path);
    if (IsFailed(r)) {
        LogFailure(__PRETTY_FUNCTION__, __LINE__, r);
        (void)File::Remove(temporary);
        return r;
    }
    return list == nullptr ? E_INVALID_ARG : E_SUCCESS;
}

void NotificationFile::SaveToFile()
{
    (void)Write(NotificationHandle::GetInstance()->GetListNotiNewContacts(), String(FILE_NEWCONTACTS));
}

NotificationVector* NotificationFile::Read(const String& path, bool /*unused*/)
{
    File file;
    if (IsFailed(file.Construct(path, "r"))) {
        return nullptr;
    }
    auto list = std::make_unique<NotificationVector>();
    result r = E_SUCCESS;
    for (;;) {
        String line;
        r = file.Read(line);
        if (IsFailed(r)) {
            break;
        }
        // Every line read becomes a record, even a blank one, which gives a record with an empty
        // name and number.
        list->push_back(getNotification(line, false));
    }
    // The loop ends only on a failed read, and end of file is the normal one. After another
    // failure the records read so far are dropped with the unique_ptr, so a caller never gets a
    // partial list.
    if (r != E_END_OF_FILE && r != E_SUCCESS) {
        return nullptr;
    }
    return list.release();
}

NotificationVector* NotificationFile::ReadContactsFile()
{
    return Read(String(FILE_NEWCONTACTS), false);
}

NotificationType NotificationFile::getNotification(const String& line, bool /*unused*/)
{
    std::u16string text = line.ToU16();
    // The line feed goes first and the carriage return second, so both "\n" and "\r\n" endings
    // disappear. This must happen before splitting, or the ending would become part of the last
    // field. Line ends that belong to a name are escaped and so are not touched.
    if (!text.empty() && text.back() == u'\n') {
        text.pop_back();
    }
    if (!text.empty() && text.back() == u'\r') {
        text.pop_back();
    }
    NotificationType notification;
    const std::vector<String> fields = SplitFields(text);
    // A field beyond the fourth reaches the default branch of fillNotification, where it is logged
    // and dropped.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        fillNotification(notification, fields[i], static_cast<int>(i));
    }
    return notification;
}

void NotificationFile::fillNotification(NotificationType& notification, const String& token, int index)
{
    switch (index) {
    case FIELD_NAME: notification.setContactNotification(token); break;
    case FIELD_NUMBER: notification.setContactPhoneNumber(token); break;
    // Anything but "R", an empty field included, counts as unread.
    case FIELD_READ: notification.setRead(token == String(READ)); break;
    case FIELD_DATE: notification.setDateNotification(getDate(token)); break;
    default: DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L" ID NOT FOUND"); break;
    }
}

DateTime NotificationFile::getDate(const String& text)
{
    String datePart = text;
    String timePart;
    int blank = -1;
    // "11/25/2011 10:30:45" has its blank at index 10, which gives the date "11/25/2011" and the
    // time "10:30:45". Without a blank the whole text is the date and the time stays 00:00:00.
    if (!IsFailed(text.IndexOf(L' ', 0, blank))) {
        (void)text.SubString(0, blank, datePart);
        (void)text.SubString(blank + 1, timePart);
    }
    (void)timePart.Replace(String(END_LINE), String());
    datePart.Trim();
    timePart.Trim();
    int month = 0;
    int day = 0;
    int year = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    fillValuesDate(datePart, String(L"/"), month, day, year);
    fillValuesDate(timePart, String(L":"), hour, minute, second);
    DateTime date;
    // The text has the month first, while SetValue takes the year first.
    if (IsFailed(date.SetValue(year, month, day, hour, minute, second))) {
        return DateTime();
    }
    return date;
}

void NotificationFile::fillValuesDate(const String& text, const String& delimiter, int& first, int& second, int& third)
{
    Osp::Base::Utility::StringTokenizer tokenizer(text, delimiter);
    int* outputs[] = {&first, &second, &third};
    for (int* out : outputs) {
        String token;
        // When the tokens run out, the remaining outputs keep the caller's values, which getDate
        // sets to 0: "10:30" gives 10 and 30 and leaves the seconds at 0.
        if (IsFailed(tokenizer.GetNextToken(token))) {
            return;
        }
        int value = 0;
        *out = Osp::Base::Integer::Parse(token, value) == 0 ? value : 0;
    }
}

result NotificationFile::Clean(const String& path)
{
    File file;
    // Opening with "w+" is what empties the file; nothing needs to be written.
    result r = file.Construct(path, "w+");
    if (!IsFailed(r)) {
        r = file.Flush();
    }
    return r;
}

// The ids are not escaped, so neither may contain a line end. RecoveryPushData reads the first
// argument back as the current id and the second as the next one.
result NotificationFile::SavePushData(const String& first, const String& second)
{
    File file;
    result r = file.Construct(String(FILE_PUSH), "w+");
    if (!IsFailed(r)) {
        r = file.Write(first + String(END_LINE));
    }
    if (!IsFailed(r)) {
        r = file.Write(second + String(END_LINE));
    }
    if (!IsFailed(r)) {
        r = file.Flush();
    }
    return r;
}

result NotificationFile::RecoveryPushData(String& current, String& next)
{
    File file;
    const result r = file.Construct(String(FILE_PUSH), "r");
    if (IsFailed(r)) {
        return r;
    }
    (void)ReadPushId(file, current);
    // The result of the first read is dropped, so a file with a single line fills current but
    // still returns a failure.
    return ReadPushId(file, next);
}
