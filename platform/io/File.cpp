/*
 * Reads and writes a device file through a host file descriptor that Construct opens and the
 * destructor closes. Line reads fetch whole chunks into a read-ahead buffer, so the descriptor's
 * offset can run ahead of the position the caller sees. Raw reads drain that buffer first, Tell
 * subtracts what is unread, and writing, seeking and truncating drop it and move the offset back.
 * The static methods work on paths alone, mapped through DeviceRoot.
 */
#include "pal/io/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "HostFs_p.h"
#include "pal/base/ByteBuffer.h"
#include "pal/io/DeviceRoot.h"

namespace pal::io {

namespace {

constexpr long READ_CHUNK = 4096;

struct OpenMode {
    int flags = 0;
    bool readable = false;
    bool writable = false;
    bool append = false;
};

// C stdio modes; a "b" anywhere is accepted and means nothing here.
[[nodiscard]] bool ParseMode(std::string mode, OpenMode& out)
{
    // Removing the letter first makes "rb+" and "r+b" both match "r+".
    std::erase(mode, 'b');
    if (mode == "r") {
        out = {O_RDONLY, true, false, false};
    } else if (mode == "r+") {
        out = {O_RDWR, true, true, false};
    } else if (mode == "w") {
        out = {O_WRONLY | O_CREAT | O_TRUNC, false, true, false};
    } else if (mode == "w+") {
        out = {O_RDWR | O_CREAT | O_TRUNC, true, true, false};
    } else if (mode == "a") {
        out = {O_WRONLY | O_CREAT | O_APPEND, false, true, true};
    } else if (mode == "a+") {
        out = {O_RDWR | O_CREAT | O_APPEND, true, true, true};
    } else {
        return false;
    }
    return true;
}

// "/a/b.txt" gives "/a", while "/b.txt" gives "/" instead of an empty string.
std::string ParentOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

File::~File()
{
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

result File::Construct(const pal::base::String& path, const char* openMode, bool createParentDirectories)
{
    return Construct(path, pal::base::String(openMode), createParentDirectories);
}

result File::Construct(const pal::base::String& path, const pal::base::String& openMode,
                       bool createParentDirectories)
{
    if (m_fd >= 0) {
        return E_INVALID_STATE;
    }
    OpenMode mode;
    // The mode is parsed before the path is mapped because it decides whether write access is
    // requested.
    if (!ParseMode(openMode.ToStdString(), mode)) {
        return E_INVALID_ARG;
    }
    std::string host;
    result r = DeviceRoot::MapPath(path, mode.writable, host);
    if (r != E_SUCCESS) {
        return r;
    }
    // Only the w and a modes create files and so need the parent folder. For r and r+, a missing
    // parent simply makes open fail.
    if (mode.flags & O_CREAT) {
        const std::string parent = ParentOf(host);
        if (!hostfs::IsDirectory(parent)) {
            if (!createParentDirectories) {
                return E_FILE_NOT_FOUND;
            }
            r = hostfs::MakeDirectories(parent);
            if (r != E_SUCCESS) {
                return r;
            }
        }
    }
    // O_CLOEXEC keeps the descriptor from being inherited by programs started with exec.
    const int fd = ::open(host.c_str(), mode.flags | O_CLOEXEC, hostfs::FILE_MODE);
    if (fd < 0) {
        return hostfs::ResultFromErrno(errno);
    }
    struct stat info {};
    // open can succeed on a directory in read-only mode, so the type is checked on the descriptor
    // itself.
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return E_INVALID_ARG;
    }
    // Members are set only after every check, so a failed Construct leaves the object closed and
    // it can be tried again.
    m_fd = fd;
    m_path = path;
    m_readable = mode.readable;
    m_writable = mode.writable;
    m_append = mode.append;
    m_readAhead.clear();
    m_readAheadPos = 0;
    return E_SUCCESS;
}

// Moves the descriptor back to the caller's position. If a chunk of 100 bytes was read and lines
// used 30, the 70 unread bytes are discarded and the offset goes from 100 back to 30.
result File::DropReadAhead() const
{
    const std::size_t unread = m_readAhead.size() - m_readAheadPos;
    m_readAhead.clear();
    m_readAheadPos = 0;
    if (unread > 0 && ::lseek(m_fd, -static_cast<off_t>(unread), SEEK_CUR) < 0) {
        return hostfs::ResultFromErrno(errno);
    }
    return E_SUCCESS;
}

// Returns the number of bytes read, which is below length at the end of the file, or -1 with errno
// set if nothing was read before an error. A request for 10 bytes with 4 buffered takes those 4
// first and reads 6 from the descriptor.
long File::ReadRaw(void* buffer, long length)
{
    char* out = static_cast<char*>(buffer);
    long done = 0;
    const std::size_t buffered = m_readAhead.size() - m_readAheadPos;
    if (buffered > 0) {
        const long take = std::min<long>(length, static_cast<long>(buffered));
        m_readAhead.copy(out, static_cast<std::size_t>(take), m_readAheadPos);
        m_readAheadPos += static_cast<std::size_t>(take);
        done = take;
    }
    while (done < length) {
        const ssize_t n = ::read(m_fd, out + done, static_cast<std::size_t>(length - done));
        if (n == 0) {
            break;
        }
        if (n < 0) {
            // A signal interrupted the call before any data arrived, so it is repeated.
            if (errno == EINTR) {
                continue;
            }
            // Bytes already copied are reported instead of the error, otherwise the caller would
            // lose them.
            return done > 0 ? done : -1;
        }
        done += n;
    }
    return done;
}

// The returned line keeps its newline; the last line may lack one. The output is cleared at the
// start, so it is empty on every failure.
result File::Read(pal::base::String& line)
{
    line.Clear();
    if (m_fd < 0) {
        return E_INVALID_STATE;
    }
    if (!m_readable) {
        return E_ILLEGAL_ACCESS;
    }
    std::string bytes;
    for (;;) {
        // The buffer is refilled only when fully used, so no unread byte is overwritten.
        if (m_readAheadPos == m_readAhead.size()) {
            m_readAhead.resize(READ_CHUNK);
            m_readAheadPos = 0;
            ssize_t n = 0;
            do {
                n = ::read(m_fd, m_readAhead.data(), READ_CHUNK);
            } while (n < 0 && errno == EINTR);
            if (n < 0) {
                // errno is saved first because later calls may change it. Clearing the buffer
                // matches the position of 0 set above, so no stale bytes are served afterwards.
                const int error = errno;
                m_readAhead.clear();
                return hostfs::ResultFromErrno(error);
            }
            // Shrinking to the count actually read makes the string's size mark the end of valid
            // data.
            m_readAhead.resize(static_cast<std::size_t>(n));
            if (n == 0) {
                break;
            }
        }
        const std::size_t newline = m_readAhead.find('\n', m_readAheadPos);
        const std::size_t end = newline == std::string::npos ? m_readAhead.size() : newline + 1;
        // Pieces accumulate across chunks, so a line may be longer than READ_CHUNK.
        bytes.append(m_readAhead, m_readAheadPos, end - m_readAheadPos);
        m_readAheadPos = end;
        if (newline != std::string::npos) {
            break;
        }
    }
    // An empty line still holds its newline, so no bytes at all can only mean the end of the file.
    if (bytes.empty()) {
        return E_END_OF_FILE;
    }
    line = pal::base::String(std::string_view(bytes));
    return E_SUCCESS;
}

result File::Read(pal::base::ByteBuffer& buffer)
{
    if (m_fd < 0) {
        return E_INVALID_STATE;
    }
    if (!m_readable) {
        return E_ILLEGAL_ACCESS;
    }
    const int wanted = buffer.GetRemaining();
    // A full buffer returns success here; otherwise a read of 0 bytes would be mistaken for the
    // end of the file.
    if (wanted == 0) {
        return E_SUCCESS;
    }
    std::vector<pal::base::byte> bytes(static_cast<std::size_t>(wanted));
    const long n = ReadRaw(bytes.data(), wanted);
    if (n < 0) {
        return hostfs::ResultFromErrno(errno);
    }
    if (n == 0) {
        return E_END_OF_FILE;
    }
    return buffer.SetArray(bytes.data(), 0, static_cast<int>(n));
}

// Returns 0 both on failure and at the end of the file, so callers must look at the last result to
// tell them apart.
int File::Read(void* buffer, int length)
{
    if (m_fd < 0 || buffer == nullptr || length < 0) {
        SetLastResult(m_fd < 0 ? E_INVALID_STATE : E_INVALID_ARG);
        return 0;
    }
    if (!m_readable) {
        SetLastResult(E_ILLEGAL_ACCESS);
        return 0;
    }
    const long n = ReadRaw(buffer, length);
    if (n < 0) {
        SetLastResult(hostfs::ResultFromErrno(errno));
        return 0;
    }
    // A request for 0 bytes is a success, not an end of file.
    SetLastResult(n == 0 && length > 0 ? E_END_OF_FILE : E_SUCCESS);
    return static_cast<int>(n);
}

result File::WriteAll(const void* data, long length)
{
    if (m_fd < 0) {
        return E_INVALID_STATE;
    }
    if (!m_writable) {
        return E_ILLEGAL_ACCESS;
    }
    std::string host;
    // The path is mapped again on each write, so SetUnwritable also stops writes to a file that is
    // already open. The host path itself is not used.
    result r = DeviceRoot::MapPath(m_path, true, host);
    if (r != E_SUCCESS) {
        return r;
    }
    // Without this, a write after a line read would land behind the read-ahead, at 100 instead of
    // 30 in the case above. Append modes write at the end regardless.
    r = DropReadAhead();
    if (r != E_SUCCESS) {
        return r;
    }
    const char* bytes = static_cast<const char*>(data);
    long done = 0;
    while (done < length) {
        // write may accept only part of the data, so the loop continues from done. After an error,
        // bytes written earlier remain in the file.
        const ssize_t n = ::write(m_fd, bytes + done, static_cast<std::size_t>(length - done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return hostfs::ResultFromErrno(errno);
        }
        done += n;
    }
    return E_SUCCESS;
}

result File::Write(const pal::base::String& text)
{
    const std::string bytes = text.ToStdString();
    return WriteAll(bytes.data(), static_cast<long>(bytes.size()));
}

result File::Write(const pal::base::ByteBuffer& buffer)
{
    const int remaining = buffer.GetRemaining();
    if (remaining == 0) {
        // WriteAll is not reached for an empty buffer, so the closed-file check is repeated here.
        return m_fd < 0 ? E_INVALID_STATE : E_SUCCESS;
    }
    return WriteAll(buffer.GetPointer() + buffer.GetPosition(), remaining);
}

result File::Write(const void* data, int length)
{
    // Null data is accepted with length 0, since the write loop then never touches the pointer.
    if (length < 0 || (data == nullptr && length > 0)) {
        return E_INVALID_ARG;
    }
    return WriteAll(data, length);
}

int File::Tell() const
{
    if (m_fd < 0) {
        SetLastResult(E_INVALID_STATE);
        return -1;
    }
    const off_t position = ::lseek(m_fd, 0, SEEK_CUR);
    if (position < 0) {
        SetLastResult(hostfs::ResultFromErrno(errno));
        return -1;
    }
    SetLastResult(E_SUCCESS);
    // Unread buffered bytes are subtracted: an offset of 100 with 70 unread gives 30. The buffer
    // itself is kept.
    return static_cast<int>(position - static_cast<off_t>(m_readAhead.size() - m_readAheadPos));
}

result File::Seek(FileSeekPosition from, long offset)
{
    if (m_fd < 0) {
        return E_INVALID_STATE;
    }
    int whence = SEEK_SET;
    switch (from) {
    case FILESEEKPOSITION_BEGIN: whence = SEEK_SET; break;
    case FILESEEKPOSITION_CURRENT: whence = SEEK_CUR; break;
    case FILESEEKPOSITION_END: whence = SEEK_END; break;
    default: return E_INVALID_ARG;
    }
    // This must precede lseek, because FILESEEKPOSITION_CURRENT counts from the descriptor's
    // offset. At caller position 30 with the offset at 100, a move of 5 must reach 35, not 105.
    const result r = DropReadAhead();
    if (r != E_SUCCESS) {
        return r;
    }
    if (::lseek(m_fd, offset, whence) < 0) {
        // lseek reports EINVAL when the new position would be negative; a position past the end is
        // allowed.
        return errno == EINVAL ? E_OUT_OF_RANGE : hostfs::ResultFromErrno(errno);
    }
    return E_SUCCESS;
}

result File::Flush()
{
    // Writes are unbuffered; there is nothing held back to hand to the system.
    return m_fd < 0 ? E_INVALID_STATE : E_SUCCESS;
}

result File::Truncate(int length)
{
    if (m_fd < 0) {
        return E_INVALID_STATE;
    }
    if (!m_writable) {
        return E_ILLEGAL_ACCESS;
    }
    if (length < 0) {
        return E_INVALID_ARG;
    }
    const result r = DropReadAhead();
    if (r != E_SUCCESS) {
        return r;
    }
    // ftruncate does not move the offset, and a length beyond the current size extends the file
    // with zero bytes.
    return ::ftruncate(m_fd, length) == 0 ? E_SUCCESS : hostfs::ResultFromErrno(errno);
}

bool File::IsFileExist(const pal::base::String& path)
{
    std::string host;
    const result r = DeviceRoot::MapPath(path, false, host);
    if (r != E_SUCCESS) {
        SetLastResult(r);
        return false;
    }
    SetLastResult(E_SUCCESS);
    return hostfs::Exists(host);
}

result File::Remove(const pal::base::String& path)
{
    std::string host;
    const result r = DeviceRoot::MapPath(path, true, host);
    if (r != E_SUCCESS) {
        return r;
    }
    if (hostfs::IsDirectory(host)) {
        return E_INVALID_ARG;
    }
    return ::unlink(host.c_str()) == 0 ? E_SUCCESS : hostfs::ResultFromErrno(errno);
}

result File::Move(const pal::base::String& oldPath, const pal::base::String& newPath)
{
    std::string from;
    std::string to;
    // Both paths need write access, as rename removes the old name. It also replaces an existing
    // target file.
    result r = DeviceRoot::MapPath(oldPath, true, from);
    if (r == E_SUCCESS) {
        r = DeviceRoot::MapPath(newPath, true, to);
    }
    if (r != E_SUCCESS) {
        return r;
    }
    return ::rename(from.c_str(), to.c_str()) == 0 ? E_SUCCESS : hostfs::ResultFromErrno(errno);
}

result File::Copy(const pal::base::String& sourcePath, const pal::base::String& targetPath, bool failIfExist)
{
    std::string from;
    std::string to;
    // The source is only read, so it may be a Res path or one blocked for writing.
    result r = DeviceRoot::MapPath(sourcePath, false, from);
    if (r == E_SUCCESS) {
        r = DeviceRoot::MapPath(targetPath, true, to);
    }
    if (r != E_SUCCESS) {
        return r;
    }
    if (failIfExist && hostfs::Exists(to)) {
        return E_ALREADY_EXIST;
    }
    return hostfs::CopyFile(from, to);
}

result File::GetAttributes(const pal::base::String& path, FileAttributes& attributes)
{
    std::string host;
    const result r = DeviceRoot::MapPath(path, false, host);
    if (r != E_SUCCESS) {
        return r;
    }
    struct stat info {};
    // stat follows symbolic links, so the attributes are those of the target, unlike the entries
    // listed by Directory::ReadN.
    if (::stat(host.c_str(), &info) != 0) {
        return hostfs::ResultFromErrno(errno);
    }
    std::string ignored;
    // Read-only means that either the device rules refuse writing or the owner's write bit is
    // missing, as with mode 0444. Res paths are therefore always read-only.
    const bool readOnly = DeviceRoot::MapPath(path, true, ignored) != E_SUCCESS || (info.st_mode & S_IWUSR) == 0;
    attributes = FileAttributes(static_cast<long long>(info.st_size), S_ISDIR(info.st_mode), readOnly);
    return E_SUCCESS;
}

}  // namespace pal::io
