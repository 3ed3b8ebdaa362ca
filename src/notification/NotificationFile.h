#pragma once
// The contact-joined notifications across launches, in "/Home/Notifications/NewContacts.txt": one
// line per record, "name#number#R|N#MM/DD/YYYY HH:MM:SS\n" (UTF-8). In the name and number a
// backslash, "#", a line break or a carriage return is written as "\\", "\#", "\n" or "\r", so a
// record always stays one line of four fields; any other backslash reads as itself, so lines
// written before escaping read as they always did. Kind and message are not stored: records read
// back have kind 0 and no message. Also the push-id file's two lines.
#include "Osp.h"
#include "notification/NotificationType.h"
#include "pal/base/DateTime.h"
#include "pal/base/String.h"

class NotificationFile {
public:
    static const wchar_t* const FILE_NEWCONTACTS;
    static const wchar_t* const FILE_PUSH;

    // One line of the file, with its "\n".
    static Osp::Base::String getStringWrite(const NotificationType& notification);
    // Writes the list in its order. The file is replaced only once every line is written, so a
    // failing write keeps the previous file. A null list leaves an empty file and gives
    // E_INVALID_ARG.
    static result Write(const NotificationVector* list, const Osp::Base::String& path);
    // Writes NotificationHandle's list (sorted earliest first) to FILE_NEWCONTACTS.
    static void SaveToFile();
    // A new list the caller owns; null when the file cannot be opened or a read fails other than
    // at its end.
    static NotificationVector* Read(const Osp::Base::String& path, bool unused);
    static NotificationVector* ReadContactsFile();
    // The record of one line; missing fields keep their defaults.
    static NotificationType getNotification(const Osp::Base::String& line, bool unused);
    // Sets the field of the field number index (0 name, 1 number, 2 read flag, 3 date) from a
    // field's text as read (unescaped here).
    static void fillNotification(NotificationType& notification, const Osp::Base::String& token, int index);
    // "MM/DD/YYYY HH:MM:SS"; the DateTime default when the values are not a valid time.
    static Osp::Base::DateTime getDate(const Osp::Base::String& text);
    // The first three delimiter-separated numbers of text; one that does not parse gives 0.
    static void fillValuesDate(const Osp::Base::String& text, const Osp::Base::String& delimiter, int& first,
                               int& second, int& third);
    // Empties the file.
    static result Clean(const Osp::Base::String& path);

    // The push-id file: two lines, first then second.
    static result SavePushData(const Osp::Base::String& first, const Osp::Base::String& second);
    // Line 1 into current, line 2 into next ("#" or a failed read counts as none); both keep their
    // values when the file cannot be opened. Returns the last result.
    static result RecoveryPushData(Osp::Base::String& current, Osp::Base::String& next);
};
