#pragma once
// The four user settings, kept in "/Home/Settings/settings.stt": exactly four characters, no line
// end, each 'T' or 'F', in the order contact-joined notification, landscape, message vibration,
// debug mode. Created from the file on first use and alive until the process ends (the log asks it
// for the debug flag on every line, during tear-down too); the settings screen reads and writes it.
// Every change is saved at once.
#include "Osp.h"
#include "pal/base/String.h"

class SettingsStore {
public:
    static const wchar_t* const FILE_PATH;

    // Creates the store and reads the file on first use; never null.
    static SettingsStore* GetInstance();
    // Deletes the store without saving; the next GetInstance reads the file again. Only for
    // tearing down a test device; the running client never calls it.
    static void DestroyInstance();

    bool IsJoinNotificationEnabled() const { return m_joinNotification; }
    bool IsMessageVibroEnabled() const { return m_messageVibro; }
    bool IsLandScapeEnabled() const { return m_landScape; }
    bool IsDebugModeEnabled() const { return m_debugMode; }

    void SetJoinNotification(bool enabled);
    void SetMessageVibro(bool enabled);
    void SetLandScape(bool enabled);
    void SetDebugMode(bool enabled);

    // Reads the file; when it cannot be opened or read, sets the defaults and saves them.
    void parseFile();
    // Writes the four characters, creating missing folders.
    result saveConf();
    // Join notification and landscape on, vibration and debug mode off; then saves.
    void setDefaultConf();
    // The last save of the run, for the client's tear-down.
    void Save();

private:
    SettingsStore() = default;
    void SaveAndLog();

    static SettingsStore* m_instance;

    bool m_joinNotification = true;
    bool m_messageVibro = false;
    bool m_landScape = true;
    bool m_debugMode = false;
};
