/*
 * Decoding, encoding, JPEG recompression and format detection of Image are tested with generated
 * pictures. Pictures go through memory buffers or through files on the test device, and results
 * are judged by size, by sample pixels and by the code from GetLastResult. Calls that return a
 * pointer hand over ownership, so each result goes straight into a unique_ptr. Where a call fails,
 * it returns null or IMG_FORMAT_NONE, and the last result must be read before another call can
 * change it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "ImageTestSupport.h"
#include "pal/base/ByteBuffer.h"
#include "pal/graphics/Bitmap.h"
#include "pal/media/Image.h"
#include "pal/test/TestDevice.h"

using namespace pal::graphics;
using namespace pal::media;
using namespace pal::results;
using pal::base::ByteBuffer;
using pal::base::String;

namespace {

class ImageTest : public testing::Test {
protected:
    // A failed ASSERT in SetUp makes gtest skip the test body, so no test runs with an
    // unconstructed Image.
    void SetUp() override { ASSERT_EQ(m_image.Construct(), E_SUCCESS); }

    // Writes a picture of that size to a device path.
    void WritePicture(const char* path, int width, int height, ImageFormat format)
    {
        auto bitmap = imagetest::MakeSolid(width, height, 0xFF3080C0u);
        // The final true permits overwriting, which lets a loop write its pictures to one path
        // again and again.
        ASSERT_EQ(m_image.EncodeToFile(*bitmap, format, String(path), true), E_SUCCESS);
    }

    // Callers dereference the result right inside a call; the temporary buffer lives until that
    // whole expression ends, so it outlasts the call.
    static std::unique_ptr<ByteBuffer> Buffer(const std::vector<unsigned char>& bytes)
    {
        auto buffer = std::make_unique<ByteBuffer>();
        EXPECT_EQ(buffer->Construct(bytes.data(), 0, static_cast<int>(bytes.size()), static_cast<int>(bytes.size())),
                  E_SUCCESS);
        return buffer;
    }

    pal::test::TestDevice m_device;
    Image m_image;
};

}  // namespace

TEST_F(ImageTest, ScaledDecodingKeepsTheAspectFitsTheBoxAndNeverEnlarges)
{
    struct Case {
        int width;
        int height;
        ImageFormat format;
        int boxWidth;
        int boxHeight;
        int expectedWidth;
        int expectedHeight;
    };
    // The smaller of the two ratios decides. For 1200 x 1600 in 480 x 800 they are 0.4 and 0.5, so
    // 0.4 gives 480 x 640. For 640 x 480 in 800 x 480 the smaller is 1 and the size stays.
    const Case cases[] = {
        {400, 100, IMG_FORMAT_PNG, 200, 200, 200, 50},    // wide
        {100, 400, IMG_FORMAT_PNG, 200, 200, 50, 200},    // tall
        {50, 30, IMG_FORMAT_PNG, 200, 200, 50, 30},       // small: never enlarged
        {300, 300, IMG_FORMAT_PNG, 150, 150, 150, 150},   // exact square
        {1000, 10, IMG_FORMAT_PNG, 113, 113, 113, 1},     // a sliver keeps at least a pixel
        {1600, 1200, IMG_FORMAT_JPG, 800, 800, 800, 600}, // an upload
        {1200, 1600, IMG_FORMAT_JPG, 480, 800, 480, 640}, // a preview, width bound
        {640, 480, IMG_FORMAT_JPG, 800, 480, 640, 480},   // fits already
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " in " << c.boxWidth << "x" << c.boxHeight);
        // The path has no extension, and both PNG and JPEG are written to it, so decoding has to
        // go by the content.
        WritePicture("/Media/Images/source", c.width, c.height, c.format);
        std::unique_ptr<Bitmap> bitmap(
            m_image.DecodeN(String("/Media/Images/source"), BITMAP_PIXEL_FORMAT_ARGB8888, c.boxWidth, c.boxHeight));
        ASSERT_NE(bitmap, nullptr) << std::hex << GetLastResult();
        EXPECT_EQ(bitmap->GetWidth(), c.expectedWidth);
        EXPECT_EQ(bitmap->GetHeight(), c.expectedHeight);
    }
}

TEST_F(ImageTest, JpegRoundTripKeepsTheSizeAndRoughlyTheColour)
{
    auto original = imagetest::MakeSolid(64, 48, 0xFF3080C0u);
    const auto bytes = imagetest::Encode(*original, IMG_FORMAT_JPG);
    // Guards the two index accesses below, which check for the JPEG start marker FF D8.
    ASSERT_GT(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);

    std::unique_ptr<Bitmap> decoded(m_image.DecodeN(*Buffer(bytes), IMG_FORMAT_JPG, BITMAP_PIXEL_FORMAT_ARGB8888));
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->GetWidth(), 64);
    EXPECT_EQ(decoded->GetHeight(), 48);
    const std::uint32_t p = imagetest::PixelAt(*decoded, 30, 20);
    // JPEG stores no alpha, so the decoder has to fill in full opacity. The colour channels may be
    // off by up to 8 because the compression is lossy.
    EXPECT_EQ(p >> 24, 0xFFu);
    EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 0x30, 8);
    EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 0x80, 8);
    EXPECT_NEAR(static_cast<int>(p & 0xFF), 0xC0, 8);

    // Through a file, and the file is replaced only when asked to.
    ASSERT_EQ(m_image.EncodeToFile(*original, IMG_FORMAT_JPG, String("/Media/Images/Tolvo_1.jpg"), true), E_SUCCESS);
    EXPECT_EQ(m_image.EncodeToFile(*original, IMG_FORMAT_JPG, String("/Media/Images/Tolvo_1.jpg"), false),
              E_ALREADY_EXIST);
    // The file holds no 565 data; the requested pixel format decides what the bitmap comes back
    // as.
    std::unique_ptr<Bitmap> fromFile(m_image.DecodeN(String("/Media/Images/Tolvo_1.jpg"), BITMAP_PIXEL_FORMAT_RGB565));
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->GetWidth(), 64);
    EXPECT_EQ(fromFile->GetPixelColorFormat(), BITMAP_PIXEL_FORMAT_RGB565);
}

TEST_F(ImageTest, PngKeepsAlphaExactlyAndGifIsNotWritten)
{
    auto original = imagetest::MakeSolid(3, 2, 0x80102030u);
    std::unique_ptr<Bitmap> decoded(
        m_image.DecodeN(*Buffer(imagetest::Encode(*original, IMG_FORMAT_PNG)), IMG_FORMAT_PNG, BITMAP_PIXEL_FORMAT_ARGB8888));
    ASSERT_NE(decoded, nullptr);
    // PNG is lossless, so the half-transparent pixel must match exactly. At (2, 1) it is the last
    // one of the 3 x 2 picture, which also brings the second row into the check.
    EXPECT_EQ(imagetest::PixelAt(*decoded, 2, 1), 0x80102030u);

    std::unique_ptr<ByteBuffer> gif(m_image.EncodeToBufferN(*original, IMG_FORMAT_GIF));
    EXPECT_EQ(gif, nullptr);
    EXPECT_EQ(GetLastResult(), E_UNSUPPORTED);
}

TEST_F(ImageTest, RecompressesAJpegUnderAByteLimit)
{
    auto noise = imagetest::MakeNoise(150, 150);
    const auto bytes = imagetest::Encode(*noise, IMG_FORMAT_JPG);
    // Noise compresses badly, which keeps the source above the limit. If it were smaller, the call
    // below would have nothing to reduce.
    ASSERT_GT(bytes.size(), 4096u);

    std::unique_ptr<ByteBuffer> small(m_image.CompressJpegN(*Buffer(bytes), 4096));
    ASSERT_NE(small, nullptr);
    EXPECT_LE(small->GetLimit(), 4096);
    EXPECT_GT(small->GetLimit(), 0);
    std::unique_ptr<Bitmap> decoded(m_image.DecodeN(*small, IMG_FORMAT_JPG, BITMAP_PIXEL_FORMAT_ARGB8888));
    ASSERT_NE(decoded, nullptr);
    // The picture may shrink to meet the limit, so just a lower bound on the width is checked and
    // not the original 150.
    EXPECT_GE(decoded->GetWidth(), 8);

    // Already under the limit: handed back as it is.
    std::unique_ptr<ByteBuffer> same(m_image.CompressJpegN(*small, 4096));
    ASSERT_NE(same, nullptr);
    // Both pointers delete what they hold, so the unchanged bytes have to come back in a buffer of
    // their own.
    EXPECT_TRUE(same->Equals(*small));

    // A limit no JPEG can meet, and bytes that are no picture.
    std::unique_ptr<ByteBuffer> none(m_image.CompressJpegN(*Buffer(bytes), 40));
    // An unreachable limit and unreadable input both return null; only the last result tells them
    // apart.
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(GetLastResult(), E_OVERFLOW);
    std::unique_ptr<ByteBuffer> junk(m_image.CompressJpegN(*Buffer({'h', 'e', 'l', 'l', 'o'}), 4096));
    EXPECT_EQ(junk, nullptr);
    EXPECT_EQ(GetLastResult(), E_UNSUPPORTED);
}

TEST_F(ImageTest, RefusesWhatItCannotOrMustNotDecode)
{
    // A BMP header claiming 10000 x 10000 pixels: refused before any pixel memory is taken.
    std::vector<unsigned char> bmp(54, 0);
    // BMP numbers are little-endian: 10000 is 0x2710 and is stored as 10 27 00 00.
    auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    // 54 bytes are the 14-byte file header and the 40-byte info header. Size and pixel offset are
    // both 54, so the file ends where its pixels would start.
    put32(2, 54);
    put32(10, 54);
    put32(14, 40);
    // At 4 bytes per pixel this picture would take 400 million bytes, from a file of 54.
    put32(18, 10000);
    put32(22, 10000);
    bmp[26] = 1;
    bmp[28] = 24;
    imagetest::WriteHostFile(m_device.HostPath("/Media/huge.bmp"), bmp);
    imagetest::WriteHostFile(m_device.HostPath("/Media/note.jpg"), {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});

    struct Case {
        const char* path;
        result expected;
    };
    const Case cases[] = {
        {"/Media/huge.bmp", E_OVERFLOW},
        {"/Media/note.jpg", E_UNSUPPORTED},
        {"/Media/missing.jpg", E_FILE_NOT_FOUND},
        {"/etc/passwd", E_ILLEGAL_ACCESS},
        {"/Media/../../outside.jpg", E_ILLEGAL_ACCESS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::unique_ptr<Bitmap> full(m_image.DecodeN(String(c.path), BITMAP_PIXEL_FORMAT_ARGB8888));
        EXPECT_EQ(full, nullptr);
        EXPECT_EQ(GetLastResult(), c.expected);
        // The small box must not get round the size check: the claimed source size counts, even
        // though the result would fit in 113 x 113.
        std::unique_ptr<Bitmap> scaled(m_image.DecodeN(String(c.path), BITMAP_PIXEL_FORMAT_ARGB8888, 113, 113));
        EXPECT_EQ(scaled, nullptr);
        EXPECT_EQ(GetLastResult(), c.expected);
    }
    // The negative box has to be noticed before the picture is judged, because this same file
    // would otherwise give E_OVERFLOW.
    std::unique_ptr<Bitmap> badBox(m_image.DecodeN(String("/Media/huge.bmp"), BITMAP_PIXEL_FORMAT_ARGB8888, -1, 10));
    EXPECT_EQ(GetLastResult(), E_INVALID_ARG);
}

TEST_F(ImageTest, TellsTheFormatByContent)
{
    WritePicture("/Media/a.jpg", 4, 4, IMG_FORMAT_PNG);  // the name says JPEG, the bytes PNG
    WritePicture("/Media/b.png", 4, 4, IMG_FORMAT_JPG);
    WritePicture("/Media/c", 4, 4, IMG_FORMAT_BMP);
    EXPECT_EQ(m_image.GetImageFormat(String("/Media/a.jpg")), IMG_FORMAT_PNG);
    EXPECT_EQ(m_image.GetImageFormat(String("/Media/b.png")), IMG_FORMAT_JPG);
    EXPECT_EQ(m_image.GetImageFormat(String("/Media/c")), IMG_FORMAT_BMP);
    // A missing file also gives IMG_FORMAT_NONE, and the last result names the reason.
    EXPECT_EQ(m_image.GetImageFormat(String("/Media/none")), IMG_FORMAT_NONE);
    EXPECT_EQ(GetLastResult(), E_FILE_NOT_FOUND);
}
