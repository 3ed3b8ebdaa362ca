/*
 * Drives one client process through line-based commands on a Unix socket and looks at its files
 * from outside. The constructor makes the folder once and each Start reuses it, so the account and
 * database carry over from one run to the next. Start launches the process and connects, Send
 * needs that connection, and Quit or Kill closes it before the next Start. Query opens the
 * database file itself and needs no running client.
 */
#include "ClientDevice.h"

#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "ControlSocket.h"
#include "ServiceProcess.h"

namespace {

constexpr int START_LIMIT_MS = 60000;  // start-up under the sanitizers
constexpr int ANSWER_LIMIT_MS = 30000;
constexpr int EXIT_LIMIT_MS = 30000;
constexpr int BUSY_LIMIT_MS = 5000;

}  // namespace

ClientDevice::ClientDevice() : m_folder(NewTemporaryFolder()) {}

ClientDevice::~ClientDevice()
{
    Kill();
    if (!m_folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
}

bool ClientDevice::WriteAccount(const AccountValues& account)
{
    const std::string folder = m_folder + "/device/Home/ApiConfig";
    std::error_code failed;
    std::filesystem::create_directories(folder, failed);
    std::ofstream out(folder + "/api.cfg", std::ios::binary | std::ios::trunc);
    // state, udid, spare, access token, number, spare, spare, spare integer, country code,
    // device key, dialling code, application version, location sharing
    const std::string lines[] = {"3", account.udid, "", "", account.phone, "", "", "0", account.countryCode,
                                 account.deviceKey, account.iddCode, "2.1.20", "0"};
    for (const std::string& line : lines) {
        out << line << "\n";
    }
    return !failed && out.good();
}

bool ClientDevice::Start(const std::vector<std::string>& settings, std::string& error)
{
    if (m_folder.empty()) {
        error = "no temporary folder";
        return false;
    }
    // A killed process leaves its socket file behind and bind fails on an existing path, so each
    // start gets a new name: control1.sock, then control2.sock.
    const std::string socketPath = m_folder + "/control" + std::to_string(++m_starts) + ".sock";
    std::vector<std::string> arguments = {TOLVO_CLIENT_PATH, "--device", m_folder + "/device", "--headless",
                                          "--control", socketPath};
    for (const std::string& setting : settings) {
        arguments.push_back("--set");
        arguments.push_back(setting);
    }
    if (!m_process.Start(arguments, m_folder + "/client.log")) {
        error = "the client could not be started";
        return false;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
    const bool connected = WaitUntil(
        [&] {
            m_socket = socket(AF_UNIX, SOCK_STREAM, 0);
            if (connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
                return true;
            }
            CloseSocket();
            // A client that has already ended stops the wait early by returning true. The result
            // alone therefore doesn't prove a connection, and m_socket is checked as well below.
            return !m_process.IsRunning();
        },
        START_LIMIT_MS);
    if (!connected || m_socket < 0) {
        error = "the control socket did not open: " + m_process.Output();
        return false;
    }
    return true;
}

void ClientDevice::CloseSocket()
{
    if (m_socket >= 0) {
        close(m_socket);
        m_socket = -1;
    }
    // Text left from this connection must not be read as the start of an answer on the next one.
    m_pending.clear();
}

void ClientDevice::Kill()
{
    CloseSocket();
    m_process.Kill();
}

int ClientDevice::Quit()
{
    (void)Send(R"({"cmd":"quit"})");
    int code = -1;
    // The exit decides the result, not the answer to the command. After a timeout the child is
    // still held by m_process, so Kill can end it later.
    if (!m_process.WaitForExit(EXIT_LIMIT_MS, code)) {
        code = -1;
    }
    CloseSocket();
    return code;
}

std::string ClientDevice::Send(const std::string& line)
{
    const std::string out = line + "\n";
    if (m_socket < 0 || write(m_socket, out.data(), out.size()) != static_cast<ssize_t>(out.size())) {
        return "";
    }
    return ReadControlLine(m_socket, m_pending, ANSWER_LIMIT_MS);
}

std::vector<std::vector<std::string>> ClientDevice::Query(const std::string& sql, std::string& error) const
{
    std::vector<std::vector<std::string>> rows;
    const std::string path = m_folder + "/device/Home/Tolvo.sqlite";
    sqlite3* db = nullptr;
    // Without the create flag a missing database is an error instead of a new, empty file.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        error = "the database " + path + " cannot be opened";
        sqlite3_close(db);
        return rows;
    }
    // The client may hold a lock while it writes; SQLite retries for up to 5 seconds before the
    // query fails as busy.
    sqlite3_busy_timeout(db, BUSY_LIMIT_MS);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        error = std::string("query refused: ") + sqlite3_errmsg(db);
        sqlite3_close(db);
        return rows;
    }
    int step = SQLITE_ROW;
    // Rows read before a failure are still returned, so a caller has to look at error, which is
    // left untouched on success.
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
            const unsigned char* text = sqlite3_column_text(statement, column);
            row.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
        }
        rows.push_back(std::move(row));
    }
    if (step != SQLITE_DONE) {
        error = std::string("query failed: ") + sqlite3_errmsg(db);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}
