#pragma once
// One simulated phone for the client program: a device folder that outlives the process (so a
// killed client can be started again on it), the account file of an activated device, the client
// started in headless mode with its server settings, its control socket, and its SQLite database
// read directly.
#include <string>
#include <vector>

#include "ChildProcess.h"

struct AccountValues {
    std::string udid;
    std::string phone;  // canonical, without "+"
    std::string deviceKey;
    std::string countryCode;
    std::string iddCode;
};

class ClientDevice {
public:
    ClientDevice();
    ~ClientDevice();  // kills a client still running, removes the folder

    // The account file of an activated device (registration state 3).
    [[nodiscard]] bool WriteAccount(const AccountValues& account);
    // Starts the client on this folder with "--set key=value" for each setting; true once its
    // control socket answers.
    [[nodiscard]] bool Start(const std::vector<std::string>& settings, std::string& error);
    void Kill();
    // "quit" over the socket and the process's end; its exit code (-1 when it did not end).
    int Quit();
    // One command line; the answer line ("" when none came in time).
    std::string Send(const std::string& line);
    std::string Output() const { return m_process.Output(); }

    // Rows of a query on the client's database, every column as text ("" for NULL). The database
    // is opened read-write so a journal a killed client left behind is rolled back first, as the
    // client itself would on its next start.
    std::vector<std::vector<std::string>> Query(const std::string& sql, std::string& error) const;

private:
    void CloseSocket();

    std::string m_folder;
    ChildProcess m_process;
    int m_socket = -1;
    std::string m_pending;
    int m_starts = 0;
};
