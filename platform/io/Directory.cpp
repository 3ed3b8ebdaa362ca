/*
 * Lists, creates, removes and tests directories named by device paths. Each operation turns its
 * path into a host path through DeviceRoot::MapPath, asking for write access when it will change
 * something. An object must be constructed once on an existing directory before ReadN can take a
 * sorted snapshot of it.
 */
#include "pal/io/Directory.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "HostFs_p.h"
#include "pal/io/DeviceRoot.h"
#include "pal/io/DirEnumerator.h"

namespace pal::io {

namespace {

struct HostEntry {
    std::string name;  // UTF-8; byte order is code point order
    long long size = 0;
    bool directory = false;
};

}  // namespace

result Directory::Construct(const pal::base::String& path)
{
    if (m_constructed) {
        return E_INVALID_STATE;
    }
    std::string host;
    const result r = DeviceRoot::MapPath(path, false, host);
    if (r != E_SUCCESS) {
        return r;
    }
    if (!hostfs::IsDirectory(host)) {
        return E_FILE_NOT_FOUND;
    }
    // The device path is kept rather than the host path, so ReadN maps it again and follows a root
    // changed in the meantime.
    m_path = path;
    m_constructed = true;
    return E_SUCCESS;
}

// The caller owns the returned enumerator. Null means failure, with the reason in the last result.
DirEnumerator* Directory::ReadN()
{
    if (!m_constructed) {
        SetLastResult(E_INVALID_STATE);
        return nullptr;
    }
    std::string host;
    result r = DeviceRoot::MapPath(m_path, false, host);
    if (r != E_SUCCESS) {
        SetLastResult(r);
        return nullptr;
    }
    DIR* dir = ::opendir(host.c_str());
    if (dir == nullptr) {
        SetLastResult(hostfs::ResultFromErrno(errno));
        return nullptr;
    }
    std::vector<HostEntry> found;
    while (dirent* entry = ::readdir(dir)) {
        HostEntry item;
        item.name = entry->d_name;
        if (item.name == "." || item.name == "..") {
            continue;
        }
        struct stat info {};
        // lstat reports a symbolic link as itself, so it is not listed as a directory. An entry
        // that vanishes before this call stays in the list with size 0.
        if (::lstat((host + "/" + item.name).c_str(), &info) == 0) {
            item.size = static_cast<long long>(info.st_size);
            item.directory = S_ISDIR(info.st_mode);
        }
        found.push_back(std::move(item));
    }
    ::closedir(dir);
    // readdir promises no order, so sorting makes the listing repeatable.
    std::sort(found.begin(), found.end(),
              [](const HostEntry& a, const HostEntry& b) { return a.name < b.name; });
    std::string probe;
    // Mapping again for writing only asks whether writes would be refused; the answer is applied
    // to every entry.
    const bool readOnly = DeviceRoot::MapPath(m_path, true, probe) != E_SUCCESS;
    std::vector<DirEntry> entries;
    entries.reserve(found.size());
    for (const HostEntry& item : found) {
        entries.emplace_back(pal::base::String(std::string_view(item.name)), item.size, item.directory, readOnly);
    }
    SetLastResult(E_SUCCESS);
    return new DirEnumerator(std::move(entries));
}

result Directory::Create(const pal::base::String& path, bool createParentDirectories)
{
    std::string host;
    const result r = DeviceRoot::MapPath(path, true, host);
    if (r != E_SUCCESS) {
        return r;
    }
    if (createParentDirectories) {
        return hostfs::MakeDirectories(host);
    }
    // mkdir creates one level only, so a missing parent or an existing name is an error here.
    return ::mkdir(host.c_str(), hostfs::FOLDER_MODE) == 0 ? E_SUCCESS : hostfs::ResultFromErrno(errno);
}

result Directory::Remove(const pal::base::String& path, bool recursive)
{
    std::string host;
    const result r = DeviceRoot::MapPath(path, true, host);
    if (r != E_SUCCESS) {
        return r;
    }
    if (!hostfs::IsDirectory(host)) {
        return E_FILE_NOT_FOUND;
    }
    if (recursive) {
        return hostfs::RemoveTree(host);
    }
    if (::rmdir(host.c_str()) != 0) {
        // POSIX allows either code for a directory that is not empty, so both become
        // E_INVALID_STATE.
        return errno == ENOTEMPTY || errno == EEXIST ? E_INVALID_STATE : hostfs::ResultFromErrno(errno);
    }
    return E_SUCCESS;
}

// False with a last result of E_SUCCESS means the path is valid but no directory is there.
bool Directory::IsDirectoryExist(const pal::base::String& path)
{
    std::string host;
    const result r = DeviceRoot::MapPath(path, false, host);
    SetLastResult(r);
    return r == E_SUCCESS && hostfs::IsDirectory(host);
}

}  // namespace pal::io
