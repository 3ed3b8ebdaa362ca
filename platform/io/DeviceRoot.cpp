/*
 * Translates device paths such as "/Home/x" into host paths below one root folder, and lays that
 * folder out with its directories, database and clips. MapPath is the central step: it normalizes
 * the path, applies the write rules, provisions the device on first use and refuses symbolic links
 * that leave the root. Settings and progress live in one process-wide State. SetRoot marks the
 * device as not provisioned, so the next Home or Media path triggers the layout again.
 */
#include "pal/io/DeviceRoot.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "HostFs_p.h"

namespace pal::io {

namespace {

#ifndef TOLVO_RES_DIR
// This fallback is relative, so it is resolved against the working directory of the process.
#define TOLVO_RES_DIR "res"
#endif

// Folders every device has from the start; the application relies on some of them existing.
const char* const DEVICE_FOLDERS[] = {
    "Home", "Home/Notifications", "Home/Sounds", "Media", "Media/Images",
};
// Message clips installed with the package and copied to the device on provisioning.
const char* const CLIPS[] = {"incoming_fg.mp3", "incoming_bg.mp3"};
const char* const CLIP_RESOURCE_DIR = "sounds/";

// An empty root means that the default root applies. While provisioning is set, MapPath does not
// start a second Provision.
struct State {
    std::string root;
    std::string resourceDir = TOLVO_RES_DIR;
    bool provisioned = false;
    bool provisioning = false;
    std::vector<std::string> unwritable;  // normalized device paths
};

// The state is built on the first call, so code that runs during static initialization also finds
// it ready.
State& GetState()
{
    static State state;
    return state;
}

enum class RootKind { Home, Media, Res };

struct ParsedPath {
    RootKind kind = RootKind::Home;
    std::vector<std::string> segments;  // below the root folder
    std::string normalized;             // "/Home/a/b"
};

// Splits and normalizes a device path lexically; refuses unknown roots and ".." leaving the root.
[[nodiscard]] result ParseDevicePath(const std::string& path, ParsedPath& out)
{
    std::string text = path;
    static const std::string FILE_SCHEME = "file://";
    if (text.compare(0, FILE_SCHEME.size(), FILE_SCHEME) == 0) {
        text.erase(0, FILE_SCHEME.size());
    }
    // An embedded zero byte is refused because the system calls would end the path there and act
    // on a different path from the one checked.
    if (text.empty() || text[0] != '/' || text.find('\0') != std::string::npos) {
        return E_ILLEGAL_ACCESS;
    }
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, '/')) {
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            // Popping the root name itself would leave the root.
            if (parts.size() <= 1) {
                return E_ILLEGAL_ACCESS;
            }
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    // A path made only of slashes, such as "/", names no root folder.
    if (parts.empty()) {
        return E_ILLEGAL_ACCESS;
    }
    if (parts[0] == "Home") {
        out.kind = RootKind::Home;
    } else if (parts[0] == "Media") {
        out.kind = RootKind::Media;
    } else if (parts[0] == "Res") {
        out.kind = RootKind::Res;
    } else {
        return E_ILLEGAL_ACCESS;
    }
    // The rebuilt form has no doubled or trailing slash, which IsWithin depends on when it
    // compares prefixes.
    out.normalized.clear();
    for (const std::string& p : parts) {
        out.normalized += "/" + p;
    }
    out.segments.assign(parts.begin() + 1, parts.end());
    return E_SUCCESS;
}

// The character after the prefix must be a slash: "/Home/a/x" is within "/Home/a", but "/Home/ab"
// is not. The base must not end in a slash.
bool IsWithin(const std::string& path, const std::string& base)
{
    return path == base || (path.size() > base.size() && path.compare(0, base.size(), base) == 0 &&
                            path[base.size()] == '/');
}

// Walks the existing part of the path: a symbolic link whose target is outside the root folder,
// or that leads nowhere, is refused.
[[nodiscard]] result CheckLinks(const std::string& base, const std::vector<std::string>& segments)
{
    // Link targets are compared with the resolved base, since the root folder may itself be
    // reached through a link.
    std::string realBase;
    if (!hostfs::RealPath(base, realBase)) {
        return E_SUCCESS;  // the root folder does not exist yet: nothing below it can be a link
    }
    std::string current = base;
    for (const std::string& segment : segments) {
        current += "/" + segment;
        struct stat info {};
        // lstat describes the link itself; stat would follow it and hide that the segment is a
        // link.
        if (::lstat(current.c_str(), &info) != 0) {
            return E_SUCCESS;  // the rest does not exist yet
        }
        if (S_ISLNK(info.st_mode)) {
            std::string target;
            // A dangling link must be refused too, because creating a file through it would create
            // the file at the link's target.
            if (!hostfs::RealPath(current, target) || !IsWithin(target, realBase)) {
                return E_ILLEGAL_ACCESS;
            }
        }
    }
    return E_SUCCESS;
}

[[nodiscard]] result CreateDatabase(const std::string& databasePath, const std::string& schemaPath)
{
    std::ifstream schemaFile(schemaPath);
    if (!schemaFile) {
        std::fprintf(stderr, "[pal] device schema missing: %s\n", schemaPath.c_str());
        return E_FILE_NOT_FOUND;
    }
    std::stringstream schema;
    schema << schemaFile.rdbuf();

    // Built beside the target and renamed into place, so an interrupted provisioning never leaves
    // a half-made database behind.
    const std::string temporary = databasePath + ".provisioning";
    ::unlink(temporary.c_str());
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(temporary.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        ::chmod(temporary.c_str(), 0600);
        char* error = nullptr;
        rc = sqlite3_exec(db, schema.str().c_str(), nullptr, nullptr, &error);
        if (rc == SQLITE_OK) {
            // WAL mode is stored in the database file, so later connections use it without setting
            // it again.
            rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL;", nullptr, nullptr, &error);
        }
        if (rc != SQLITE_OK) {
            std::fprintf(stderr, "[pal] device schema failed: %s\n", error ? error : sqlite3_errstr(rc));
        }
        // sqlite3_free accepts null, which is the value here when both statements succeeded.
        sqlite3_free(error);
    }
    // The close comes before the rename so that SQLite can fold the WAL back into the main file,
    // as only that file is moved. It also runs after a failed open, which can still leave a handle
    // to release.
    sqlite3_close(db);
    if (rc != SQLITE_OK) {
        ::unlink(temporary.c_str());
        return E_DATABASE;
    }
    // Source and target share a folder, so the rename stays on one file system and replaces the
    // name in a single step.
    if (::rename(temporary.c_str(), databasePath.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return hostfs::ResultFromErrno(errno);
    }
    return E_SUCCESS;
}

[[nodiscard]] result ProvisionFolders(const std::string& root)
{
    // The first failure is kept in r and stops the remaining folders from being created.
    result r = hostfs::MakeDirectories(root);
    for (const char* folder : DEVICE_FOLDERS) {
        if (r == E_SUCCESS) {
            r = hostfs::MakeDirectories(root + "/" + folder);
        }
    }
    return r;
}

// Needs Home/Sounds, so it runs after ProvisionFolders. A clip already on the device is kept, a
// missing source is skipped, and a failed copy is only logged, so clips cannot make provisioning
// fail.
void CopyClips(const std::string& root, const std::string& resourceDir)
{
    for (const char* clip : CLIPS) {
        const std::string source = resourceDir + "/" + CLIP_RESOURCE_DIR + clip;
        const std::string target = root + "/Home/Sounds/" + clip;
        if (hostfs::Exists(source) && !hostfs::Exists(target)) {
            if (hostfs::CopyFile(source, target) != E_SUCCESS) {
                std::fprintf(stderr, "[pal] could not install %s\n", clip);
            }
        }
    }
}

}  // namespace

// Relative environment values are ignored. With no XDG_DATA_HOME and HOME set to "/home/user", the
// result is "/home/user/.local/share/tolvo/devices/default". Nothing is created here.
std::string DeviceRoot::GetDefaultRoot()
{
    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        base = std::string(home) + "/.local/share";
    } else {
        base = "/tmp";
    }
    return base + "/tolvo/devices/default";
}

result DeviceRoot::SetRoot(const std::string& hostPath)
{
    if (hostPath.empty()) {
        return E_INVALID_ARG;
    }
    // The path is made absolute so that a later change of working directory does not move the
    // device. From "/work", "dev/" becomes "/work/dev".
    std::string absolute = hostPath;
    if (absolute[0] != '/') {
        char cwd[PATH_MAX];
        if (::getcwd(cwd, sizeof cwd) == nullptr) {
            return E_IO;
        }
        absolute = std::string(cwd) + "/" + absolute;
    }
    // Trailing slashes go because the other methods append "/" themselves; the size test keeps a
    // lone "/" intact.
    while (absolute.size() > 1 && absolute.back() == '/') {
        absolute.pop_back();
    }
    const result r = hostfs::MakeDirectories(absolute);
    if (r != E_SUCCESS) {
        return r;
    }
    // The state changes only once the folder has been created, so a failed call leaves the
    // previous root in force.
    State& state = GetState();
    state.root = absolute;
    state.provisioned = false;
    return E_SUCCESS;
}

std::string DeviceRoot::GetRoot()
{
    State& state = GetState();
    return state.root.empty() ? GetDefaultRoot() : state.root;
}

// The path is stored as given, and provisioned is not cleared. A device already laid out therefore
// takes no clips from the new folder until Provision runs again.
void DeviceRoot::SetResourceDir(const std::string& hostPath)
{
    GetState().resourceDir = hostPath;
}

std::string DeviceRoot::GetResourceDir()
{
    return GetState().resourceDir;
}

result DeviceRoot::Provision()
{
    State& state = GetState();
    state.provisioning = true;
    const std::string root = GetRoot();
    result r = ProvisionFolders(root);
    const std::string database = root + "/Home/Tolvo.sqlite";
    // An existing database is kept, so its data survives another run, and the schema file is
    // needed only when the database is absent.
    if (r == E_SUCCESS && !hostfs::Exists(database)) {
        r = CreateDatabase(database, state.resourceDir + "/" + SCHEMA_RESOURCE);
    }
    if (r == E_SUCCESS) {
        CopyClips(root, state.resourceDir);
    }
    state.provisioning = false;
    // A failed run leaves provisioned false, so the next Home or Media path tries again.
    state.provisioned = (r == E_SUCCESS);
    return r;
}

// The result is written to hostPath only after every check has passed. With root "/data",
// "/Media/Images/a.png" becomes "/data/Media/Images/a.png".
result DeviceRoot::MapPath(const pal::base::String& devicePath, bool forWrite, std::string& hostPath)
{
    ParsedPath parsed;
    result r = ParseDevicePath(devicePath.ToStdString(), parsed);
    if (r != E_SUCCESS) {
        return r;
    }
    State& state = GetState();
    if (parsed.kind == RootKind::Res && forWrite) {
        return E_ILLEGAL_ACCESS;
    }
    // A blocked path covers everything below it, so blocking "/Home/a" also refuses writes to
    // "/Home/a/b". Reads do not consult the list.
    if (forWrite) {
        for (const std::string& blocked : state.unwritable) {
            if (IsWithin(parsed.normalized, blocked)) {
                return E_ILLEGAL_ACCESS;
            }
        }
    }
    // Res paths come from the resource folder and need no device layout.
    if (parsed.kind != RootKind::Res && !state.provisioned && !state.provisioning) {
        // A device is laid out the first time it is used; a failure shows in the operation itself.
        (void)Provision();
    }
    std::string base;
    switch (parsed.kind) {
    case RootKind::Home: base = GetRoot() + "/Home"; break;
    case RootKind::Media: base = GetRoot() + "/Media"; break;
    case RootKind::Res: base = state.resourceDir; break;
    }
    r = CheckLinks(base, parsed.segments);
    if (r != E_SUCCESS) {
        return r;
    }
    hostPath = base;
    for (const std::string& segment : parsed.segments) {
        hostPath += "/" + segment;
    }
    return E_SUCCESS;
}

void DeviceRoot::SetUnwritable(const pal::base::String& devicePath, bool unwritable)
{
    ParsedPath parsed;
    if (ParseDevicePath(devicePath.ToStdString(), parsed) != E_SUCCESS) {
        return;
    }
    auto& list = GetState().unwritable;
    // Removing the old entry first keeps the list free of duplicates, so one release undoes
    // repeated blocks. "/Home/a/" and "/Home/./a" count as the same path, and an invalid path is
    // ignored.
    std::erase(list, parsed.normalized);
    if (unwritable) {
        list.push_back(parsed.normalized);
    }
}

void DeviceRoot::ClearUnwritable()
{
    GetState().unwritable.clear();
}

}  // namespace pal::io
