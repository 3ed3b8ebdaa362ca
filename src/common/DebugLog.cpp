/*
 * Turns each log call into one text line, sends it to the platform log, then appends it to the
 * current file if one is open and debug mode is on. AddLog and LogMemory both end in AddLine,
 * which calls OpenFile when no file is open or the current one has grown too large. The list of
 * paths ties the parts together: OpenFile and FindReusableFile keep the current file at its end,
 * and SendLog attaches the whole list to a mail.
 */
#include "common/DebugLog.h"

#include <algorithm>
#include <memory>

#include "pal/app/AppControl.h"
#include "pal/app/AppControlTypes.h"
#include "pal/app/AppManager.h"
#include "pal/base/DateTime.h"
#include "pal/base/Float.h"
#include "pal/base/collection/ArrayList.h"
#include "pal/io/DirEntry.h"
#include "pal/io/DirEnumerator.h"
#include "pal/io/Directory.h"
#include "pal/io/File.h"
#include "pal/system/DeviceModel.h"
#include "pal/system/PlatformLog.h"
#include "pal/system/RuntimeInfo.h"
#include "pal/system/SystemTime.h"
#include "settings/SettingsStore.h"

using namespace Osp::App;
using namespace Osp::Base;
using namespace Osp::Base::Collection;
using namespace Osp::Io;
using namespace Osp::System;

namespace {

const wchar_t* const BANNER = L"\r\n\r\n ----- Tolvo Initializing ----- \r\n\r\n";
const char* const MEMORY_KEYS[] = {"AllocatedMemory", "AvailableMemory", "MaxAllocatableMemory"};
constexpr float BYTES_PER_MEGABYTE = 1048576.0f;
// The time stamp in front of FILE_NAME_BASE: year, month, day, hour, minute, second.
constexpr int STAMP_LENGTH = 14;
// The installation setting holding the address the logs are mailed to.
const wchar_t* const SUPPORT_ADDRESS_SETTING = L"SupportEmail";

DateTime Now()
{
    DateTime now;
    (void)SystemTime::GetCurrentTime(WALL_TIME, now);
    return now;
}

// Pads values from 0 to 99 to a fixed width: 7 becomes "07", 12 stays "12". File names rely on
// this both to sort by time and to pass the length test in IsOwnFileName.
void AppendTwoDigits(String& text, int value)
{
    if (value < 10) {
        text.Append(L"0");
    }
    text.Append(value);
}

// Only files this program named: the time stamp and the base name, nothing else.
bool IsOwnFileName(const String& name)
{
    const String base(DebugLog::FILE_NAME_BASE);
    // The length is tested first, so the loop below never indexes past the end of a short name. A
    // match has 14 digits plus the 13 characters of the base name, 27 in all.
    if (name.GetLength() != STAMP_LENGTH + base.GetLength() || !name.EndsWith(base)) {
        return false;
    }
    for (int i = 0; i < STAMP_LENGTH; ++i) {
        if (name[i] < u'0' || name[i] > u'9') {
            return false;
        }
    }
    return true;
}

}  // namespace

const wchar_t* const DebugLog::FILE_NAME_PATH = L"/Home/Logs/";
const wchar_t* const DebugLog::FILE_NAME_BASE = L"_tolvoLog.txt";
DebugLog* DebugLog::m_instance = nullptr;

DebugLog* DebugLog::GetInstance()
{
    if (m_instance == nullptr) {
        // The instance exists before its first file is opened, so a log call made meanwhile (by the
        // settings store it asks) reaches this instance rather than building a second one.
        m_instance = new DebugLog();
        m_instance->OpenFile();
    }
    return m_instance;
}

void DebugLog::DestroyInstance()
{
    delete m_instance;
    m_instance = nullptr;
}

DebugLog::DebugLog() = default;

DebugLog::~DebugLog()
{
    delete m_file;
}

void DebugLog::AddLog(const char* function, int line, const wchar_t* text)
{
    AddLine(function, line, String(text));
}

void DebugLog::AddLog(const char* function, int line, const wchar_t* format, const String& value)
{
    String text;
    text.Format(FORMAT_LIMIT, format, value);
    AddLine(function, line, text);
}

void DebugLog::AddLine(const char* function, int line, const String& text)
{
    const char* functionText = function != nullptr ? function : "";
    // The platform log comes before any file work, so a line reaches it even when files are
    // disabled or debug mode is off.
    WritePlatformLog(functionText, line, text);
    if (m_fileDisabled) {
        return;
    }

    // The line break leads the entry instead of ending it, giving "\r\n", the time, then for
    // example "Foo(12): text".
    String entry(L"\r\n");
    entry.Append(Now().ToString());
    entry.Append(L" ");
    entry.Append(functionText);
    entry.Append(L"(");
    entry.Append(line);
    entry.Append(L"): ");
    entry.Append(text);

    // The size is tested before writing, so a file may pass the limit by its last entry; the next
    // call then starts another file.
    if (m_file == nullptr || m_file->Tell() > ROTATE_SIZE) {
        OpenFile();
    }
    // OpenFile may just have failed and left no file, hence the second null test. The setting is
    // asked for on each line, so a change of debug mode takes effect with the next one.
    if (m_file != nullptr && SettingsStore::GetInstance()->IsDebugModeEnabled()) {
        // Failures are not reported: the platform log already has the line.
        (void)m_file->Write(entry);
        (void)m_file->Flush();
    }
}

void DebugLog::OpenFile()
{
    if (m_fileDisabled) {
        return;
    }
    bool reused = false;
    // The folder is scanned once per instance. Clearing the flag first means a later rotation gets
    // a new name, and the old paths are not added a second time.
    if (m_reuseAllowed) {
        m_reuseAllowed = false;
        reused = FindReusableFile();
    }
    // Tells whether this call put a new path in the list, so that a failed open takes back only
    // that one.
    bool added = false;
    if (!reused) {
        // Within the same second the name repeats; keep each path once, the current one last.
        const String path = NewFilePath();
        const auto known = std::find(m_filePaths.begin(), m_filePaths.end(), path);
        if (known != m_filePaths.end()) {
            m_filePaths.erase(known);
        } else {
            added = true;
        }
        m_filePaths.push_back(path);
    }

    delete m_file;
    m_file = new File();
    // Mode "a+" appends, so a continued file keeps its earlier lines and the banner marks where
    // this run begins.
    const result r = m_file->Construct(m_filePaths.back(), "a+", true);
    if (IsFailed(r)) {
        delete m_file;
        m_file = nullptr;
        m_fileDisabled = true;
        if (added) {
            m_filePaths.pop_back();
        }
        String text(L"log file not opened, logging to the platform log only: ");
        text.Append(GetErrorMessage(r));
        WritePlatformLog(__PRETTY_FUNCTION__, __LINE__, text);
        return;
    }
    (void)m_file->Write(String(BANNER));
    (void)m_file->Flush();
}

bool DebugLog::FindReusableFile()
{
    Directory folder;
    if (IsFailed(folder.Construct(FILE_NAME_PATH))) {
        return false;
    }
    std::unique_ptr<DirEnumerator> entries(folder.ReadN());
    if (entries == nullptr) {
        return false;
    }
    int reuse = -1;
    String reuseName;
    while (entries->MoveNext() == E_SUCCESS) {
        const DirEntry entry = entries->GetCurrentDirEntry();
        const String name = entry.GetName();
        if (entry.IsDirectory() || !IsOwnFileName(name)) {
            continue;
        }
        // Files too large to continue are listed as well, so SendLog still attaches them.
        m_filePaths.push_back(String(FILE_NAME_PATH) + name);
        // Names are time stamps, so the greatest name is the newest file.
        if (entry.GetFileSize() < REUSE_LIMIT && (reuse < 0 || name.CompareTo(reuseName) > 0)) {
            // The path was just pushed, so its index is the size minus one; it stays valid because
            // the loop only appends.
            reuse = static_cast<int>(m_filePaths.size()) - 1;
            reuseName = name;
        }
    }
    if (reuse < 0) {
        return false;
    }
    // Moves the chosen path to the end and keeps the order of the others: with A, B, C and index 1
    // the result is A, C, B.
    std::rotate(m_filePaths.begin() + reuse, m_filePaths.begin() + reuse + 1, m_filePaths.end());
    return true;
}

// A four-digit year and five two-digit parts make the 14 digits that IsOwnFileName looks for, so a
// later run recognises the file.
String DebugLog::NewFilePath()
{
    const DateTime now = Now();
    String path(FILE_NAME_PATH);
    path.Append(now.GetYear());
    AppendTwoDigits(path, now.GetMonth());
    AppendTwoDigits(path, now.GetDay());
    AppendTwoDigits(path, now.GetHour());
    AppendTwoDigits(path, now.GetMinute());
    AppendTwoDigits(path, now.GetSecond());
    path.Append(FILE_NAME_BASE);
    return path;
}

void DebugLog::LogMemory(const char* function, int line)
{
    for (const char* key : MEMORY_KEYS) {
        long long bytes = 0;
        (void)RuntimeInfo::GetValue(key, bytes);
        String text(key);
        text.Append(L": ");
        // The cast comes before the division to keep the fraction: 1572864 bytes are logged as 1.5
        // megabytes.
        text.Append(Float::ToString(static_cast<float>(bytes) / BYTES_PER_MEGABYTE));
        AddLine(function, line, text);
    }
}

String DebugLog::GetLogFilePaths() const
{
    String paths;
    for (std::size_t i = 0; i < m_filePaths.size(); ++i) {
        // The separator goes before each path but the first, so a single path has none and an
        // empty list gives an empty string.
        if (i > 0) {
            paths.Append(L";");
        }
        paths.Append(m_filePaths[i]);
    }
    return paths;
}

// The result tells how starting the composer went, not whether a mail was sent.
result DebugLog::SendLog()
{
    String to(L"to:");
    to.Append(DeviceModel::GetInstance().GetSetting(String(SUPPORT_ADDRESS_SETTING), String()));
    String attachments(L"attachments:");
    attachments.Append(GetLogFilePaths());

    ArrayList arguments;
    (void)arguments.Construct(4);
    (void)arguments.Add(new String(L"subject:Logs_Bada"));
    (void)arguments.Add(new String(L"text:The logs from Tolvo for Bada are attached."));
    (void)arguments.Add(new String(to));
    (void)arguments.Add(new String(attachments));

    result r = E_FAILURE;
    std::unique_ptr<AppControl> composer(
        AppManager::FindAppControlN(APPCONTROL_PROVIDER_EMAIL, APPCONTROL_OPERATION_COMPOSE));
    if (composer != nullptr) {
        r = composer->Start(&arguments, nullptr);
    }
    // The list holds strings made with new; passing true deletes them too, whether or not a
    // composer was found.
    arguments.RemoveAll(true);
    return r;
}
