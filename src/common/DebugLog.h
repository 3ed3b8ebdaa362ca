#pragma once
// The program's one log. Every line goes to the platform log; while debug mode is on it is also
// appended to a size-rotated file under "/Home/Logs/". Callers pass their own function text and line.
#include <vector>

#include "Osp.h"
#include "pal/base/String.h"

namespace pal::io { class File; }

class DebugLog {
public:
    static DebugLog* GetInstance();

    void AddLog(const char* function, int line, const wchar_t* text);
    void AddLog(const char* function, int line, const wchar_t* format, const Osp::Base::String& value);
    template <typename T>
    void AddLog(const char* function, int line, const wchar_t* format, const T& value)
    {
        Osp::Base::String text;
        text.Format(FORMAT_LIMIT, format, value);
        AddLine(function, line, text);
    }

    void LogMemory(const char* function, int line);
    Osp::Base::String GetLogFilePaths() const;
    result SendLog();

    virtual ~DebugLog();

    static const wchar_t* const FILE_NAME_PATH;
    static const wchar_t* const FILE_NAME_BASE;

private:
    static constexpr int FORMAT_LIMIT = 10000;

    DebugLog();
    void AddLine(const char* function, int line, const Osp::Base::String& text);
    void OpenFile();

    static DebugLog* m_instance;
    bool m_reuseAllowed = true;
    pal::io::File* m_file = nullptr;
    std::vector<Osp::Base::String> m_filePaths;
};
