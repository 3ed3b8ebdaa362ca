#pragma once
// A file of the device (see DeviceRoot for the paths).
// - Modes follow C stdio: "r", "r+", "w", "w+", "a", "a+". "a"/"a+" always write at the end.
// - Writes are unbuffered: what is written is in the file when Write returns.
// - Read(String&) returns one UTF-8 line with its "\n"; a last line without one comes back
//   without it; at the end E_END_OF_FILE and an empty string.
// - A missing parent folder fails unless createParentDirectories is true. New files are
//   owner-only (0600).
#include <string>

#include "pal/base/Object.h"
#include "pal/base/Result.h"
#include "pal/base/String.h"
#include "pal/io/FileAttributes.h"

namespace pal::base { class ByteBuffer; }

namespace pal::io {

enum FileSeekPosition {
    FILESEEKPOSITION_BEGIN = 0,
    FILESEEKPOSITION_CURRENT = 1,
    FILESEEKPOSITION_END = 2,
};

class File : public pal::base::Object {
public:
    File() = default;
    ~File() override;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // E_FILE_NOT_FOUND (file for "r"/"r+", or a parent folder), E_ILLEGAL_ACCESS (outside the
    // device, writing under "/Res/"), E_INVALID_ARG (unknown mode), E_INVALID_STATE (constructed).
    result Construct(const pal::base::String& path, const pal::base::String& openMode,
                     bool createParentDirectories = false);
    result Construct(const pal::base::String& path, const char* openMode,
                     bool createParentDirectories = false);

    result Read(pal::base::String& line);
    // Fills the buffer from its position up to its limit and advances the position;
    // E_END_OF_FILE when no byte was left.
    result Read(pal::base::ByteBuffer& buffer);
    // Returns the number of bytes read (0 at the end, with last result E_END_OF_FILE).
    int Read(void* buffer, int length);

    result Write(const pal::base::String& text);
    // Writes the bytes from the buffer's position up to its limit; the buffer is left as it is.
    result Write(const pal::base::ByteBuffer& buffer);
    result Write(const void* data, int length);

    // The position in bytes; -1 with the last result on failure.
    int Tell() const;
    result Seek(FileSeekPosition from, long offset);
    result Flush();
    result Truncate(int length);

    static bool IsFileExist(const pal::base::String& path);
    static result Remove(const pal::base::String& path);
    static result Move(const pal::base::String& oldPath, const pal::base::String& newPath);
    static result Copy(const pal::base::String& sourcePath, const pal::base::String& targetPath,
                       bool failIfExist);
    static result GetAttributes(const pal::base::String& path, FileAttributes& attributes);

private:
    [[nodiscard]] result WriteAll(const void* data, long length);
    [[nodiscard]] result DropReadAhead() const;
    [[nodiscard]] long ReadRaw(void* buffer, long length);

    pal::base::String m_path;  // the device path, for the unwritable-path check on each write
    int m_fd = -1;
    bool m_append = false;
    bool m_readable = false;
    bool m_writable = false;
    // Bytes read from the descriptor but not yet handed out (line reading); given back to the
    // descriptor's position before any write, seek or tell.
    mutable std::string m_readAhead;
    mutable std::size_t m_readAheadPos = 0;
};

}  // namespace pal::io
