/*
 * Wraps POSIX file calls so that callers get a result code or a bool instead of errno. The
 * functions share no state. Those that return a result pass a failed call's errno to
 * ResultFromErrno, which must get the value before another system call can change it.
 * MakeDirectories ends by asking IsDirectory, and RemoveTree calls itself for the entries of a
 * folder.
 */
#include "HostFs_p.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace pal::io::hostfs {

// Any value not listed, 0 included, becomes E_IO, so the answer is never E_SUCCESS.
result ResultFromErrno(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return E_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
        return E_ILLEGAL_ACCESS;
    case EEXIST:
        return E_ALREADY_EXIST;
    case ENOMEM:
        return E_OUT_OF_MEMORY;
    case EINVAL:
    case EISDIR:
        return E_INVALID_ARG;
    default:
        return E_IO;
    }
}

bool RealPath(const std::string& path, std::string& out)
{
    // Given a null buffer, realpath allocates the string itself, so it is freed here once copied.
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        return false;
    }
    out = resolved;
    std::free(resolved);
    return true;
}

bool Exists(const std::string& path)
{
    // stat follows symbolic links, so a link whose target is gone counts as missing.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

bool IsDirectory(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

result MakeDirectories(const std::string& path)
{
    if (path.empty()) {
        return E_INVALID_ARG;
    }
    std::string current;
    std::size_t start = 0;
    // Creates each prefix from the top down: "/a/b" gives an empty prefix, which is skipped, then
    // "/a", then "/a/b".
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) {
            slash = path.size();
        }
        current = path.substr(0, slash);
        start = slash + 1;
        if (current.empty()) {
            continue;
        }
        // EEXIST also comes back when a plain file has the name, so the check after the loop
        // decides whether the full path really is a folder.
        if (::mkdir(current.c_str(), FOLDER_MODE) != 0 && errno != EEXIST) {
            return ResultFromErrno(errno);
        }
    }
    return IsDirectory(path) ? E_SUCCESS : E_IO;
}

result CopyFile(const std::string& source, const std::string& target)
{
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        return ResultFromErrno(errno);
    }
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, FILE_MODE);
    if (out < 0) {
        // close may overwrite errno, so the reason is saved first.
        const int error = errno;
        ::close(in);
        return ResultFromErrno(error);
    }
    result r = E_SUCCESS;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0) {
            break;
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            r = ResultFromErrno(errno);
            break;
        }
        // write may take fewer bytes than asked, so the rest is sent from where it stopped.
        ssize_t done = 0;
        while (done < n) {
            const ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR) {
                    continue;
                }
                r = ResultFromErrno(errno);
                break;
            }
            done += w;
        }
        // The break above leaves only the write loop; this one ends the copy.
        if (r != E_SUCCESS) {
            break;
        }
    }
    ::close(in);
    // Some write errors show up only at close. An earlier error is kept.
    if (::close(out) != 0 && r == E_SUCCESS) {
        r = ResultFromErrno(errno);
    }
    return r;
}

result RemoveTree(const std::string& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return ResultFromErrno(errno);
    }
    if (!S_ISDIR(info.st_mode)) {
        return ::unlink(path.c_str()) == 0 ? E_SUCCESS : ResultFromErrno(errno);
    }
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) {
        return ResultFromErrno(errno);
    }
    result r = E_SUCCESS;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        // A failed child does not stop the others; the first error is the one returned, and the
        // folder itself is then kept.
        const result child = RemoveTree(path + "/" + name);
        if (r == E_SUCCESS) {
            r = child;
        }
    }
    ::closedir(dir);
    if (r == E_SUCCESS && ::rmdir(path.c_str()) != 0) {
        r = ResultFromErrno(errno);
    }
    return r;
}

}  // namespace pal::io::hostfs
