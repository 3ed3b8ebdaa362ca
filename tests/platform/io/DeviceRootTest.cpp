/*
 * These tests pin down how device paths under /Home, /Media and /Res turn into host paths, and how
 * file access and provisioning behave on top of that mapping. The fixture's TestDevice supplies
 * the host folder that holds /Home and /Media, while /Res points to a resource folder that is set
 * separately. Mapping is checked directly through DeviceRoot::MapPath, the rest through File and
 * through stat on the host side. Root and resource folder are static settings of DeviceRoot, so
 * the test that changes the resource folder puts the old one back.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "Osp.h"
#include "pal/io/DeviceRoot.h"
#include "pal/io/File.h"
#include "pal/test/TestDevice.h"

using pal::io::DeviceRoot;
using pal::io::File;

namespace {

class DeviceRootTest : public ::testing::Test {
protected:
    pal::test::TestDevice m_device;
};

TEST_F(DeviceRootTest, RefusesPathsThatLeaveTheirRootOrNameNoRoot)
{
    // Leaving the root counts even when the path comes back: "/Home/a/../../x" steps into a, up to
    // /Home and then above it, and "/Media/../Home/x" is refused although it ends under a valid
    // root.
    const char* const refused[] = {
        "/Home/../../etc/passwd", "/Home/a/../../x", "/Home/..", "/Media/../Home/x", "/etc/passwd",
        "/", "", "Home/x", "/Other/x", "file:///etc/passwd", "/Res/../../secret",
    };
    for (const char* path : refused) {
        SCOPED_TRACE(path);
        // The marker value shows that a refused call leaves the output string untouched.
        std::string host = "unchanged";
        EXPECT_EQ(E_ILLEGAL_ACCESS, DeviceRoot::MapPath(pal::base::String(path), false, host));
        EXPECT_EQ("unchanged", host);
    }
}

TEST_F(DeviceRootTest, MapsTheDeviceRoots)
{
    const std::string root = m_device.Root();
    const std::string res = DeviceRoot::GetResourceDir();
    // A ".." is accepted while it stays below the root: in "/Home/a/../b.txt" it only cancels a.
    // /Home and /Media keep their names on the host, but /Res is replaced by the resource folder
    // itself.
    const struct {
        const char* device;
        std::string host;
    } cases[] = {
        {"/Home/Tolvo.sqlite", root + "/Home/Tolvo.sqlite"},
        {"/Home/a/../b.txt", root + "/Home/b.txt"},
        {"/Home//Logs/./x.txt", root + "/Home/Logs/x.txt"},
        {"/Media/Images/p.jpg", root + "/Media/Images/p.jpg"},
        {"/Res/data/Tolvo.schema.sql", res + "/data/Tolvo.schema.sql"},
        {"file:///Res/x.png", res + "/x.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        std::string host;
        ASSERT_EQ(E_SUCCESS, DeviceRoot::MapPath(pal::base::String(c.device), false, host));
        EXPECT_EQ(c.host, host);
    }
}

TEST_F(DeviceRootTest, ResourcesAreReadOnly)
{
    File schema;
    EXPECT_EQ(E_SUCCESS, schema.Construct("/Res/data/Tolvo.schema.sql", "r"));
    // "r+" belongs here because it permits writing, even though it doesn't create a file.
    for (const char* mode : {"w", "a+", "r+"}) {
        SCOPED_TRACE(mode);
        File file;
        EXPECT_EQ(E_ILLEGAL_ACCESS, file.Construct("/Res/data/new.txt", mode));
    }
    EXPECT_EQ(E_ILLEGAL_ACCESS, File::Remove("/Res/data/Tolvo.schema.sql"));
}

TEST_F(DeviceRootTest, SymbolicLinkOutOfTheRootIsNeverFollowed)
{
    // This folder lies beside /Home, so it is outside the /Home root although it is still inside
    // the test's own tree.
    const std::string outside = m_device.Root() + "/outside";
    ASSERT_EQ(0, ::mkdir(outside.c_str(), 0700));
    const std::string inside = m_device.Root() + "/Home/Sounds";
    ASSERT_EQ(0, ::symlink(outside.c_str(), (m_device.Root() + "/Home/out").c_str()));
    ASSERT_EQ(0, ::symlink(inside.c_str(), (m_device.Root() + "/Home/in").c_str()));
    ASSERT_EQ(0, ::symlink("/nonexistent/target", (m_device.Root() + "/Home/dangling").c_str()));

    File escaped;
    EXPECT_EQ(E_ILLEGAL_ACCESS, escaped.Construct("/Home/out/x.txt", "w"));
    EXPECT_FALSE(File::IsFileExist("/Home/out"));
    File dangling;
    // With a plain host open, "w" on a dangling link would try to create the link's target, so a
    // missing target must not be taken for a new file.
    EXPECT_EQ(E_ILLEGAL_ACCESS, dangling.Construct("/Home/dangling", "w"));
    // The stat has to fail: it proves that nothing was created through the link before the
    // refusal.
    struct stat info {};
    EXPECT_NE(0, ::stat((outside + "/x.txt").c_str(), &info));

    File linkedInside;
    EXPECT_EQ(E_SUCCESS, linkedInside.Construct("/Home/in/x.txt", "w"));
}

TEST_F(DeviceRootTest, ProvisioningLaysOutAnOwnerOnlyDevice)
{
    for (const char* folder : {"/Home", "/Home/Notifications", "/Home/Sounds", "/Media/Images"}) {
        SCOPED_TRACE(folder);
        struct stat info {};
        ASSERT_EQ(0, ::stat(m_device.HostPath(folder).c_str(), &info));
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(0700u, info.st_mode & 0777);
    }
    struct stat database {};
    ASSERT_EQ(0, ::stat(m_device.HostPath("/Home/Tolvo.sqlite").c_str(), &database));
    EXPECT_EQ(0600u, database.st_mode & 0777);
    // The package's clips are copied when it ships them.
    for (const char* clip : {"incoming_fg.mp3", "incoming_bg.mp3"}) {
        const std::string shipped = DeviceRoot::GetResourceDir() + "/sounds/" + clip;
        // A missing clip is no failure here, so the test also passes with a resource folder that
        // has no sounds.
        if (::access(shipped.c_str(), R_OK) == 0) {
            EXPECT_TRUE(File::IsFileExist(pal::base::String("/Home/Sounds/") + pal::base::String(clip))) << clip;
        }
    }
}

TEST_F(DeviceRootTest, ProvisioningKeepsAnExistingDatabase)
{
    const std::string database = m_device.HostPath("/Home/Tolvo.sqlite");
    // The emptied file serves as a marker: a database built again from the schema would have
    // content, so a size of 0 after Provision means the file was kept.
    ASSERT_EQ(0, ::truncate(database.c_str(), 0));
    ASSERT_EQ(E_SUCCESS, DeviceRoot::Provision());
    struct stat info {};
    ASSERT_EQ(0, ::stat(database.c_str(), &info));
    EXPECT_EQ(0, info.st_size);
}

TEST_F(DeviceRootTest, MissingSchemaFailsProvisioningAndLeavesNoDatabase)
{
    const std::string saved = DeviceRoot::GetResourceDir();
    DeviceRoot::SetResourceDir(m_device.Root() + "/no-resources");
    // The new root has no database from the fixture's setup, so the check below sees just what the
    // failed Provision left behind.
    ASSERT_EQ(E_SUCCESS, DeviceRoot::SetRoot(m_device.Root() + "/second"));
    EXPECT_EQ(E_FILE_NOT_FOUND, DeviceRoot::Provision());
    EXPECT_FALSE(File::IsFileExist("/Home/Tolvo.sqlite"));
    DeviceRoot::SetResourceDir(saved);
}

}  // namespace
