/*
 * Directory listing, creation and removal are checked here against a fresh test device. List opens
 * a folder, walks its enumerator to the end and turns the entries into plain Listed values, so a
 * whole listing can be compared with one expectation. WriteFile fills the folders through File,
 * which means the listings also depend on its writes having worked.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Osp.h"
#include "pal/io/DirEnumerator.h"
#include "pal/io/Directory.h"
#include "pal/io/File.h"
#include "pal/test/TestDevice.h"

using pal::base::String;
using pal::io::Directory;
using pal::io::File;

namespace {

struct Listed {
    std::string name;
    long long size;
    bool directory;
    bool operator==(const Listed&) const = default;
};

// ReadN hands over ownership of the enumerator, hence the unique_ptr. The walk stops at the first
// result other than E_SUCCESS. Folders get size 0 because the size a host reports for them depends
// on its file system.
std::vector<Listed> List(const char* path)
{
    Directory dir;
    EXPECT_EQ(E_SUCCESS, dir.Construct(path));
    std::unique_ptr<pal::io::DirEnumerator> entries(dir.ReadN());
    EXPECT_NE(nullptr, entries);
    std::vector<Listed> out;
    while (entries && entries->MoveNext() == E_SUCCESS) {
        const pal::io::DirEntry entry = entries->GetCurrentDirEntry();
        out.push_back({entry.GetName().ToStdString(), entry.IsDirectory() ? 0 : entry.GetFileSize(), entry.IsDirectory()});
    }
    return out;
}

// A failed ASSERT returns from this helper alone; the calling test carries on with the failure
// recorded.
void WriteFile(const char* path, const char* content)
{
    File file;
    ASSERT_EQ(E_SUCCESS, file.Construct(path, "w"));
    ASSERT_EQ(E_SUCCESS, file.Write(String(content)));
}

class DirectoryTest : public ::testing::Test {
protected:
    pal::test::TestDevice m_device;
};

TEST_F(DirectoryTest, ListsEntriesSortedByNameWithoutDotEntries)
{
    ASSERT_EQ(E_SUCCESS, Directory::Create("/Home/Logs"));
    WriteFile("/Home/Logs/b_tolvoLog.txt", "bb");
    WriteFile("/Home/Logs/a_tolvoLog.txt", "a");
    WriteFile("/Home/Logs/C.txt", "");
    ASSERT_EQ(E_SUCCESS, Directory::Create("/Home/Logs/sub"));

    // The order is by character code and not by alphabet: "C.txt" comes before "a_tolvoLog.txt"
    // because capitals have lower codes.
    EXPECT_EQ((std::vector<Listed>{{"C.txt", 0, false}, {"a_tolvoLog.txt", 1, false},
                                   {"b_tolvoLog.txt", 2, false}, {"sub", 0, true}}),
              List("/Home/Logs"));
}

TEST_F(DirectoryTest, EnumeratorEndsAndResets)
{
    ASSERT_EQ(E_SUCCESS, Directory::Create("/Home/one"));
    WriteFile("/Home/one/x", "");
    Directory dir;
    ASSERT_EQ(E_SUCCESS, dir.Construct("/Home/one"));
    std::unique_ptr<pal::io::DirEnumerator> entries(dir.ReadN());
    ASSERT_NE(nullptr, entries);
    // The enumerator starts before the first entry, so asking for one now is an error, which shows
    // up only in GetLastResult.
    entries->GetCurrentDirEntry();
    EXPECT_EQ(E_INVALID_STATE, GetLastResult());
    EXPECT_EQ(E_SUCCESS, entries->MoveNext());
    // The end is stable: further MoveNext calls keep reporting it until Reset goes back to before
    // the first entry.
    EXPECT_EQ(E_END_OF_FILE, entries->MoveNext());
    EXPECT_EQ(E_END_OF_FILE, entries->MoveNext());
    EXPECT_EQ(E_SUCCESS, entries->Reset());
    EXPECT_EQ(E_SUCCESS, entries->MoveNext());
    EXPECT_EQ("x", entries->GetCurrentDirEntry().GetName().ToStdString());
}

TEST_F(DirectoryTest, CreateAndRemove)
{
    Directory missing;
    EXPECT_EQ(E_FILE_NOT_FOUND, missing.Construct("/Home/nope"));
    EXPECT_EQ(E_FILE_NOT_FOUND, Directory::Create("/Home/a/b"));
    // The flag also creates the missing parent /Home/a, for whose absence the call above failed.
    EXPECT_EQ(E_SUCCESS, Directory::Create("/Home/a/b", true));
    EXPECT_EQ(E_ALREADY_EXIST, Directory::Create("/Home/a/b"));
    WriteFile("/Home/a/b/f.txt", "x");
    // Without the recursive flag a folder with content stays, so b and f.txt must survive this
    // call for the next one to remove.
    EXPECT_EQ(E_INVALID_STATE, Directory::Remove("/Home/a"));
    EXPECT_EQ(E_SUCCESS, Directory::Remove("/Home/a", true));
    EXPECT_FALSE(Directory::IsDirectoryExist("/Home/a"));
    EXPECT_EQ(E_ILLEGAL_ACCESS, Directory::Create("/Res/new"));
    EXPECT_EQ(E_ILLEGAL_ACCESS, Directory::Remove("/Home/../..", true));
}

}  // namespace
