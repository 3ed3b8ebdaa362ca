/*
 * File is tested from both sides: one side goes through device paths and File handles, the other
 * reads and writes the same file directly on the host. HostWrite prepares content and HostContent
 * checks the outcome, so a mistake in File can't hide behind a matching mistake in its own
 * reading. The tests cover line and byte reading, positions when reads and writes alternate, open
 * modes, permissions, simulated write failures and the static operations. Several of them look at
 * the host file while the handle is still open, so they expect a write to reach the host without a
 * close.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "Osp.h"
#include "pal/base/ByteBuffer.h"
#include "pal/io/File.h"
#include "pal/test/Faults.h"
#include "pal/test/TestDevice.h"

using pal::base::String;
using pal::io::File;

namespace {

class FileTest : public ::testing::Test {
protected:
    // Binary mode keeps each byte as stored. A file that can't be opened gives an empty string
    // instead of an error.
    std::string HostContent(const char* devicePath)
    {
        std::ifstream in(m_device.HostPath(devicePath), std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }

    // The temporary stream is flushed and closed at the end of the statement, so a File opened
    // next sees the full content. Earlier content is replaced.
    void HostWrite(const char* devicePath, const std::string& content)
    {
        std::ofstream(m_device.HostPath(devicePath), std::ios::binary) << content;
    }

    pal::test::TestDevice m_device;
};

TEST_F(FileTest, ReadsLinesWithTheirLineFeed)
{
    // A reader that works in chunks of 4096 bytes would need a second one for this line, which
    // must still come back in one piece.
    const std::string longLine(5000, 'x');
    // A line feed ends a line and doesn't start another: "\n\n" gives two lines and no empty
    // third. A last line without a feed is returned as it is, and an empty file gives none.
    const struct {
        std::string content;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\nb", {"a\n", "b"}},
        {"a\nb\n", {"a\n", "b\n"}},
        {"", {}},
        {"\n\n", {"\n", "\n"}},
        {longLine + "\nend", {longLine + "\n", "end"}},
        {"h\xC3\xA9llo \xE2\x82\xAC\n", {"h\xC3\xA9llo \xE2\x82\xAC\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content.substr(0, 20));
        HostWrite("/Home/lines.txt", c.content);
        File file;
        ASSERT_EQ(E_SUCCESS, file.Construct("/Home/lines.txt", "r"));
        String line;
        for (const std::string& expected : c.lines) {
            ASSERT_EQ(E_SUCCESS, file.Read(line));
            EXPECT_EQ(expected, line.ToStdString());
        }
        // The old text shows that Read clears the string at the end of the file and doesn't leave
        // the previous line in it.
        line = "leftover";
        EXPECT_EQ(E_END_OF_FILE, file.Read(line));
        EXPECT_TRUE(line.IsEmpty());
    }
}

TEST_F(FileTest, AppendWritesAtTheEndAndTellReportsIt)
{
    HostWrite("/Home/log.txt", "abc\n");
    File file;
    ASSERT_EQ(E_SUCCESS, file.Construct("/Home/log.txt", "a+"));
    String first;
    ASSERT_EQ(E_SUCCESS, file.Read(first));  // reading starts at the beginning
    EXPECT_EQ("abc\n", first.ToStdString());
    // Moving to the start must not matter for the write: in append mode the data still goes to the
    // end. The file holds 4 bytes, so after 2 more Tell gives 6.
    ASSERT_EQ(E_SUCCESS, file.Seek(pal::io::FILESEEKPOSITION_BEGIN, 0));
    ASSERT_EQ(E_SUCCESS, file.Write(String("de")));
    EXPECT_EQ(6, file.Tell());
    EXPECT_EQ("abc\nde", HostContent("/Home/log.txt"));
}

TEST_F(FileTest, WriteAfterReadingALineGoesToTheNextLine)
{
    HostWrite("/Home/rw.txt", "hello\nworld\n");
    File file;
    ASSERT_EQ(E_SUCCESS, file.Construct("/Home/rw.txt", "r+"));
    String line;
    ASSERT_EQ(E_SUCCESS, file.Read(line));
    // Tell must give the place after the line handed out, which is 6 for "hello\n", and not how
    // far the file was read ahead.
    EXPECT_EQ(6, file.Tell());
    // No Seek comes between Read and Write, although C stdio asks for a positioning call when
    // switching direction, so File has to cope with the switch itself. The W replaces the byte at
    // offset 6, and the next Read goes on from offset 7.
    ASSERT_EQ(E_SUCCESS, file.Write(String("W")));
    EXPECT_EQ("hello\nWorld\n", HostContent("/Home/rw.txt"));
    ASSERT_EQ(E_SUCCESS, file.Read(line));
    EXPECT_EQ("orld\n", line.ToStdString());
}

TEST_F(FileTest, OpenModesFollowStdio)
{
    HostWrite("/Home/existing.txt", "old content");
    // The rows share files and run in order. The modes that keep "old content" come before "w",
    // which empties the file, and the row without parent creation must run before the one that
    // creates /Home/new/dir. "r+" on a missing file is expected to fail just as "r" does.
    const struct {
        const char* path;
        const char* mode;
        bool createParents;
        result expected;
        const char* contentAfter;  // null: not checked
    } cases[] = {
        {"/Home/missing.txt", "r", false, E_FILE_NOT_FOUND, nullptr},
        {"/Home/missing.txt", "r+", false, E_FILE_NOT_FOUND, nullptr},
        {"/Home/existing.txt", "r", false, E_SUCCESS, "old content"},
        {"/Home/existing.txt", "r+", false, E_SUCCESS, "old content"},
        {"/Home/existing.txt", "a+", false, E_SUCCESS, "old content"},
        {"/Home/existing.txt", "w", false, E_SUCCESS, ""},
        {"/Home/new/dir/file.txt", "w", false, E_FILE_NOT_FOUND, nullptr},
        {"/Home/new/dir/file.txt", "w", true, E_SUCCESS, ""},
        {"/Home/existing.txt", "x", false, E_INVALID_ARG, nullptr},
        {"/Home/Sounds", "r", false, E_INVALID_ARG, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.mode);
        File file;
        EXPECT_EQ(c.expected, file.Construct(c.path, c.mode, c.createParents));
        if (c.contentAfter != nullptr) {
            EXPECT_EQ(c.contentAfter, HostContent(c.path));
        }
    }
}

TEST_F(FileTest, ReadOnlyAndWriteOnlyHandlesRefuseTheOtherDirection)
{
    HostWrite("/Home/f.txt", "x\n");
    File reader;
    ASSERT_EQ(E_SUCCESS, reader.Construct("/Home/f.txt", "r"));
    EXPECT_EQ(E_ILLEGAL_ACCESS, reader.Write(String("y")));
    File writer;
    ASSERT_EQ(E_SUCCESS, writer.Construct("/Home/g.txt", "w"));
    String line;
    EXPECT_EQ(E_ILLEGAL_ACCESS, writer.Read(line));
    File unconstructed;
    // A handle that was never opened reports a state error, which keeps it apart from one opened
    // for the other direction.
    EXPECT_EQ(E_INVALID_STATE, unconstructed.Write(String("y")));
    EXPECT_EQ(E_INVALID_STATE, unconstructed.Read(line));
}

TEST_F(FileTest, BytesRoundTripThroughBuffers)
{
    File writer;
    ASSERT_EQ(E_SUCCESS, writer.Construct("/Home/bytes.bin", "w"));
    pal::base::ByteBuffer out;
    // The zero byte would end a C string early and 0x0A is a line feed, so text handling anywhere
    // on the way would show.
    const pal::base::byte data[] = {0x00, 0xFF, 0x0A, 0x41};
    ASSERT_EQ(E_SUCCESS, out.Construct(data, 0, 4, 4));
    ASSERT_EQ(E_SUCCESS, writer.Write(out));
    ASSERT_EQ(E_SUCCESS, writer.Write(data, 2));
    // The length is given because the literal starts with a zero byte; without it the string would
    // be empty.
    EXPECT_EQ(std::string("\x00\xFF\x0A\x41\x00\xFF", 6), HostContent("/Home/bytes.bin"));

    File reader;
    ASSERT_EQ(E_SUCCESS, reader.Construct("/Home/bytes.bin", "r"));
    pal::base::ByteBuffer in;
    ASSERT_EQ(E_SUCCESS, in.Construct(4));
    // The file has 6 bytes and the buffer room for 4, so this read fills the buffer and leaves 2
    // for the raw read.
    ASSERT_EQ(E_SUCCESS, reader.Read(in));
    EXPECT_EQ(4, in.GetPosition());
    EXPECT_EQ(0xFF, in.GetPointer()[1]);
    char rest[8] = {};
    // A short read is a success and returns the count it got. Only the next one, with nothing
    // left, returns 0 and sets the end-of-file result.
    EXPECT_EQ(2, reader.Read(rest, 8));
    EXPECT_EQ(0, reader.Read(rest, 8));
    EXPECT_EQ(E_END_OF_FILE, GetLastResult());
    // The buffer was full after the first read; building it again gives it room, so the end of the
    // file is what the next Read meets.
    ASSERT_EQ(E_SUCCESS, in.Construct(4));
    EXPECT_EQ(E_END_OF_FILE, reader.Read(in));
}

TEST_F(FileTest, NewFilesAreOwnerOnly)
{
    File file;
    // The last argument creates the Settings folder as well, so one call yields both modes checked
    // below: 0600 for the file and 0700 for the folder, which needs the execute bit to be entered.
    ASSERT_EQ(E_SUCCESS, file.Construct("/Home/Settings/settings.stt", "w", true));
    struct stat info {};
    ASSERT_EQ(0, ::stat(m_device.HostPath("/Home/Settings/settings.stt").c_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 0777);
    ASSERT_EQ(0, ::stat(m_device.HostPath("/Home/Settings").c_str(), &info));
    EXPECT_EQ(0700u, info.st_mode & 0777);
}

TEST_F(FileTest, UnwritablePathFailsOpeningAndLaterWrites)
{
    File open;
    ASSERT_EQ(E_SUCCESS, open.Construct("/Home/Logs/a.txt", "w", true));
    // The handle was opened before this call and must still be stopped from writing, while reading
    // stays possible.
    pal::test::MakePathUnwritable("/Home/Logs");
    File another;
    EXPECT_EQ(E_ILLEGAL_ACCESS, another.Construct("/Home/Logs/b.txt", "w"));
    EXPECT_EQ(E_ILLEGAL_ACCESS, open.Write(String("x")));
    File reader;
    EXPECT_EQ(E_SUCCESS, reader.Construct("/Home/Logs/a.txt", "r"));
    // Lifting the block lets the same handle write again without being reopened.
    pal::test::MakePathUnwritable("/Home/Logs", false);
    EXPECT_EQ(E_SUCCESS, open.Write(String("x")));
}

TEST_F(FileTest, StaticOperations)
{
    HostWrite("/Home/a.txt", "12345");
    EXPECT_TRUE(File::IsFileExist("/Home/a.txt"));
    EXPECT_FALSE(File::IsFileExist("/Home/none.txt"));
    pal::io::FileAttributes attributes;
    ASSERT_EQ(E_SUCCESS, File::GetAttributes("/Home/a.txt", attributes));
    EXPECT_EQ(5, attributes.GetFileSize());
    EXPECT_FALSE(attributes.IsDirectory());
    EXPECT_EQ(E_SUCCESS, File::Copy("/Home/a.txt", "/Home/b.txt", true));
    // The last argument makes an existing target an error: b.txt was absent for the first copy and
    // is there for the second.
    EXPECT_EQ(E_ALREADY_EXIST, File::Copy("/Home/a.txt", "/Home/b.txt", true));
    // The move goes from one device root to another, and the content is checked at the new place.
    EXPECT_EQ(E_SUCCESS, File::Move("/Home/b.txt", "/Media/Images/c.txt"));
    EXPECT_EQ("12345", HostContent("/Media/Images/c.txt"));
    EXPECT_EQ(E_SUCCESS, File::Remove("/Home/a.txt"));
    EXPECT_EQ(E_FILE_NOT_FOUND, File::Remove("/Home/a.txt"));
    EXPECT_FALSE(File::IsFileExist("/Home/a.txt"));
}

}  // namespace
