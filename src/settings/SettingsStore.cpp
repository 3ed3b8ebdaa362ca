/*
 * Keeps four on/off flags in memory and mirrors them in a one-line file of T and F characters. The
 * first GetInstance loads the file, or writes the defaults when it can't be read; from then on
 * each setter rewrites the whole line.
 */
#include "settings/SettingsStore.h"

#include "common/DebugLog.h"
#include "pal/io/File.h"

using namespace Osp::Base;
using namespace Osp::Io;

namespace {

// File positions of the flags; landscape comes before vibration.
constexpr int POS_JOIN = 0;
constexpr int POS_LANDSCAPE = 1;
constexpr int POS_VIBRATION = 2;
constexpr int POS_DEBUG = 3;
constexpr int FLAG_COUNT = 4;

// Anything but 'T' is off, and so is a position past the end: "TFT" gives join on, landscape off,
// vibration on, debug off.
bool FlagAt(const String& text, int position)
{
    return position < text.GetLength() && text[position] == u'T';
}

}  // namespace

const wchar_t* const SettingsStore::FILE_PATH = L"/Home/Settings/settings.stt";
SettingsStore* SettingsStore::m_instance = nullptr;

SettingsStore* SettingsStore::GetInstance()
{
    if (m_instance == nullptr) {
        // The pointer is set before the file is read: reading may log, and the log asks the store.
        m_instance = new SettingsStore();
        m_instance->parseFile();
    }
    return m_instance;
}

// Pointers from an earlier GetInstance dangle after this; the next call reads the file again.
void SettingsStore::DestroyInstance()
{
    delete m_instance;
    m_instance = nullptr;
}

void SettingsStore::SetJoinNotification(bool enabled)
{
    m_joinNotification = enabled;
    SaveAndLog();
}

void SettingsStore::SetMessageVibro(bool enabled)
{
    m_messageVibro = enabled;
    SaveAndLog();
}

void SettingsStore::SetLandScape(bool enabled)
{
    m_landScape = enabled;
    SaveAndLog();
}

void SettingsStore::SetDebugMode(bool enabled)
{
    m_debugMode = enabled;
    SaveAndLog();
}

void SettingsStore::parseFile()
{
    File file;
    String line;
    if (IsFailed(file.Construct(FILE_PATH, "r")) || IsFailed(file.Read(line))) {
        setDefaultConf();
        return;
    }
    m_joinNotification = FlagAt(line, POS_JOIN);
    m_landScape = FlagAt(line, POS_LANDSCAPE);
    m_messageVibro = FlagAt(line, POS_VIBRATION);
    m_debugMode = FlagAt(line, POS_DEBUG);
}

result SettingsStore::saveConf()
{
    // The extra zeroed element ends the string; the defaults give "TTFF".
    char16_t text[FLAG_COUNT + 1] = {};
    text[POS_JOIN] = m_joinNotification ? u'T' : u'F';
    text[POS_LANDSCAPE] = m_landScape ? u'T' : u'F';
    text[POS_VIBRATION] = m_messageVibro ? u'T' : u'F';
    text[POS_DEBUG] = m_debugMode ? u'T' : u'F';

    File file;
    // Mode "w" replaces the old line, and true creates missing parent directories.
    result r = file.Construct(FILE_PATH, "w", true);
    if (!IsFailed(r)) {
        r = file.Write(String(text));
    }
    return r;
}

void SettingsStore::setDefaultConf()
{
    m_joinNotification = true;
    m_landScape = true;
    m_messageVibro = false;
    m_debugMode = false;
    SaveAndLog();
}

void SettingsStore::Save()
{
    SaveAndLog();
}

// A failed write is logged but not reported to the caller, and the new value stays in force in
// memory.
void SettingsStore::SaveAndLog()
{
    const result r = saveConf();
    if (IsFailed(r)) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"settings not saved: %s",
                                        GetErrorMessage(r));
    }
}
