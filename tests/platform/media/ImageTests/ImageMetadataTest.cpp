/*
 * JPEG files with hand-built EXIF blocks are written to a test device and read back to check which
 * orientation is reported. MakeApp1 turns an Exif description into the bytes of one segment, and
 * MakeJpeg places that segment into a real encoded picture. ContentManagerUtil then reads the
 * file, and -1 stands for no usable orientation. Other tests check that decoding doesn't apply the
 * orientation and that files without metadata give the right error.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "ImageTestSupport.h"
#include "pal/content/ContentManagerUtil.h"
#include "pal/media/Image.h"
#include "pal/test/TestDevice.h"

using namespace pal::content;
using namespace pal::graphics;
using namespace pal::media;
using namespace pal::results;
using pal::base::String;

namespace {

// The defaults describe a valid big-endian block with orientation 6, so each test case names just
// the fields in which it differs.
struct Exif {
    bool littleEndian = false;
    std::uint16_t orientation = 6;
    std::uint16_t type = 3;        // SHORT
    // Written into the block as it stands, whatever number of entries really follows, so a block
    // can claim more than it holds.
    std::uint16_t declaredEntries = 1;
    bool otherTagFirst = false;    // the orientation is the second entry
};

// "Exif\0\0" + a TIFF block whose first IFD holds the orientation, as an APP1 segment.
std::vector<unsigned char> MakeApp1(const Exif& e)
{
    std::vector<unsigned char> tiff;
    // The tag 0x0112 becomes 12 01 in little-endian order and 01 12 in big-endian order.
    auto u16 = [&](std::uint16_t v) {
        if (e.littleEndian) tiff.insert(tiff.end(), {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)});
        else tiff.insert(tiff.end(), {static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)});
    };
    auto u32 = [&](std::uint32_t v) {
        if (e.littleEndian) { u16(static_cast<std::uint16_t>(v)); u16(static_cast<std::uint16_t>(v >> 16)); }
        else { u16(static_cast<std::uint16_t>(v >> 16)); u16(static_cast<std::uint16_t>(v)); }
    };
    // An entry takes 12 bytes: tag, type, a count of 1 and a 4-byte value field. A SHORT sits in
    // the first two bytes of that field in either byte order, so the padding comes after it.
    auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint16_t value) {
        u16(tag);
        u16(type);
        u32(1);
        u16(value);
        u16(0);
    };
    tiff.push_back(e.littleEndian ? 'I' : 'M');
    tiff.push_back(e.littleEndian ? 'I' : 'M');
    // TIFF readers check for 42 to confirm the byte order. The 8 is the offset of the first IFD,
    // which follows directly on the header of 2 + 2 + 4 bytes.
    u16(42);
    u32(8);
    u16(e.declaredEntries);
    if (e.otherTagFirst) entry(0x0100, 3, 64);  // image width
    entry(0x0112, e.type, e.orientation);
    // An offset of zero means that no further IFD follows.
    u32(0);

    std::vector<unsigned char> segment = {'E', 'x', 'i', 'f', 0, 0};
    segment.insert(segment.end(), tiff.begin(), tiff.end());
    // The length counts its own two bytes but not the FF E1 marker. With one entry the TIFF block
    // has 26 bytes and the segment 32, so 34 is stored. JPEG lengths are big-endian even when the
    // TIFF block is not.
    const std::size_t length = segment.size() + 2;
    std::vector<unsigned char> app1 = {0xFF, 0xE1, static_cast<unsigned char>(length >> 8), static_cast<unsigned char>(length)};
    app1.insert(app1.end(), segment.begin(), segment.end());
    return app1;
}

// A 64 x 48 JPEG, with the APP1 segment right after the start marker when given.
std::vector<unsigned char> MakeJpeg(const std::vector<unsigned char>& app1)
{
    auto bitmap = imagetest::MakeSolid(64, 48, 0xFF808080u);
    std::vector<unsigned char> jpeg = imagetest::Encode(*bitmap, IMG_FORMAT_JPG);
    // The first two bytes are the start marker FF D8, which must stay in front. An empty segment
    // leaves the picture unchanged.
    jpeg.insert(jpeg.begin() + 2, app1.begin(), app1.end());
    return jpeg;
}

}  // namespace

TEST(ImageMetadata, ReadsTheExifOrientationOfAJpeg)
{
    pal::test::TestDevice device;
    struct Case {
        const char* name;
        std::vector<unsigned char> app1;
        int orientation;
    };
    // Orientations run from 1 to 8, so 9 is dropped, and type 4 is LONG where SHORT is expected.
    // With 40 entries declared, the orientation is still found because it lies second, before the
    // data runs out.
    const Case cases[] = {
        {"big-endian 6", MakeApp1(Exif{}), 6},
        {"little-endian 6", MakeApp1(Exif{.littleEndian = true}), 6},
        {"3", MakeApp1(Exif{.littleEndian = true, .orientation = 3}), 3},
        {"second entry", MakeApp1(Exif{.declaredEntries = 2, .otherTagFirst = true}), 6},
        {"no EXIF", {}, -1},
        {"out of range", MakeApp1(Exif{.orientation = 9}), -1},
        {"wrong type", MakeApp1(Exif{.type = 4}), -1},
        {"more entries declared than present", MakeApp1(Exif{.declaredEntries = 40, .otherTagFirst = true, }), 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        imagetest::WriteHostFile(device.HostPath("/Media/photo.jpg"), MakeJpeg(c.app1));
        std::unique_ptr<ImageMetadata> meta(ContentManagerUtil::GetImageMetaN(String("/Media/photo.jpg")));
        ASSERT_NE(meta, nullptr) << std::hex << GetLastResult();
        EXPECT_EQ(meta->GetOrientation(), c.orientation);
        // The size doesn't depend on the EXIF data, so it must be right in the cases without an
        // orientation too.
        EXPECT_EQ(meta->GetWidth(), 64);
        EXPECT_EQ(meta->GetHeight(), 48);
    }
}

TEST(ImageMetadata, AnIfdRunningPastTheBlockIsNotRead)
{
    pal::test::TestDevice device;
    // 40 entries declared, the first one unrelated and the block ending soon after: no orientation.
    Exif e;
    e.declaredEntries = 40;
    e.otherTagFirst = true;
    e.orientation = 6;
    std::vector<unsigned char> app1 = MakeApp1(e);
    // Drop the orientation entry and the next-IFD word, keeping the segment length consistent.
    app1.resize(app1.size() - 16);
    const std::size_t length = app1.size() - 2;
    app1[2] = static_cast<unsigned char>(length >> 8);
    app1[3] = static_cast<unsigned char>(length);
    imagetest::WriteHostFile(device.HostPath("/Media/cut.jpg"), MakeJpeg(app1));
    std::unique_ptr<ImageMetadata> meta(ContentManagerUtil::GetImageMetaN(String("/Media/cut.jpg")));
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->GetOrientation(), -1);
}

TEST(ImageMetadata, DecodingLeavesTheStoredOrientationToTheCaller)
{
    pal::test::TestDevice device;
    imagetest::WriteHostFile(device.HostPath("/Media/turned.jpg"), MakeJpeg(MakeApp1(Exif{})));
    Image image;
    ASSERT_EQ(image.Construct(), E_SUCCESS);
    std::unique_ptr<Bitmap> bitmap(image.DecodeN(String("/Media/turned.jpg"), BITMAP_PIXEL_FORMAT_ARGB8888));
    ASSERT_NE(bitmap, nullptr);
    // Orientation 6 means a quarter turn, so applying it would have given 48 x 64.
    EXPECT_EQ(bitmap->GetWidth(), 64);  // as stored, not turned
    EXPECT_EQ(bitmap->GetHeight(), 48);
}

TEST(ImageMetadata, OtherFilesHaveNoOrientationOrNoMetadata)
{
    pal::test::TestDevice device;
    auto bitmap = imagetest::MakeSolid(5, 7, 0xFF000000u);
    imagetest::WriteHostFile(device.HostPath("/Media/p.png"), imagetest::Encode(*bitmap, IMG_FORMAT_PNG));
    std::unique_ptr<ImageMetadata> png(ContentManagerUtil::GetImageMetaN(String("/Media/p.png")));
    ASSERT_NE(png, nullptr);
    // Having no orientation isn't an error: the metadata object exists and still carries the
    // picture's size.
    EXPECT_EQ(png->GetOrientation(), -1);
    EXPECT_EQ(png->GetWidth(), 5);

    imagetest::WriteHostFile(device.HostPath("/Media/t.jpg"), {'t', 'e', 'x', 't'});
    struct Case {
        const char* path;
        result expected;
    };
    // A name ending in .jpg doesn't make text a picture, and paths outside the device roots are
    // refused as such and not reported as missing.
    for (const Case& c : {Case{"/Media/t.jpg", E_UNSUPPORTED}, Case{"/Media/none.jpg", E_FILE_NOT_FOUND},
                          Case{"", E_ILLEGAL_ACCESS}, Case{"/tmp/x.jpg", E_ILLEGAL_ACCESS}}) {
        SCOPED_TRACE(c.path);
        std::unique_ptr<ImageMetadata> meta(ContentManagerUtil::GetImageMetaN(String(c.path)));
        EXPECT_EQ(meta, nullptr);
        EXPECT_EQ(GetLastResult(), c.expected);
    }
}
