#pragma once
// The program's one log. Every line goes to the platform log; while debug mode is on it is also
// appended to a size-rotated file under "/Home/Logs/" and flushed, so it survives a crash. A file
// is opened (and the banner written) at creation whatever the debug mode. Callers pass their own
// function text and line. Formatting is type-safe: each argument prints by its real type.
#include <vector>

#include "Osp.h"
#include "pal/base/String.h"

namespace pal::io { class File; }

class DebugLog {
public:
    static DebugLog* GetInstance();
    // Closes the file and deletes the instance; the next GetInstance starts a new log. Only for
    // tearing down a test device; the running client never calls it.
    static void DestroyInstance();

    void AddLog(const char* function, int line, const wchar_t* text);
    void AddLog(const char* function, int line, const wchar_t* format, const Osp::Base::String& value);
    template <typename T>
    void AddLog(const char* function, int line, const wchar_t* format, const T& value)
    {
        Osp::Base::String text;
        text.Format(FORMAT_LIMIT, format, value);
        AddLine(function, line, text);
    }

    // Logs the allocated, available and largest allocatable memory in megabytes.
    void LogMemory(const char* function, int line);
    // Every log file of this program known to this run, joined with ";"; the current one last.
    Osp::Base::String GetLogFilePaths() const;
    // Hands the log files to the phone's e-mail composer, addressed to the installation setting
    // "SupportEmail"; E_FAILURE when the phone has no composer.
    result SendLog();

    virtual ~DebugLog();

    static const wchar_t* const FILE_NAME_PATH;
    static const wchar_t* const FILE_NAME_BASE;

    // A file below this size is continued at start-up; one past ROTATE_SIZE is replaced.
    static constexpr int REUSE_LIMIT = 2048000;
    static constexpr int ROTATE_SIZE = 4096000;

private:
    static constexpr int FORMAT_LIMIT = 10000;

    DebugLog();
    void AddLine(const char* function, int line, const Osp::Base::String& text);
    void OpenFile();
    // Adds this program's files in the log folder to the paths; true when the newest one below the
    // reuse limit was found, which is then the last path.
    [[nodiscard]] bool FindReusableFile();
    [[nodiscard]] static Osp::Base::String NewFilePath();

    static DebugLog* m_instance;
    bool m_reuseAllowed = true;
    // Set when a file could not be opened: the rest of the run logs to the platform log only.
    bool m_fileDisabled = false;
    pal::io::File* m_file = nullptr;
    std::vector<Osp::Base::String> m_filePaths;
};
