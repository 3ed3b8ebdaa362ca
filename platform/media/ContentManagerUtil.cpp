/*
 * Builds the metadata of a picture file: width, height and, for a JPEG, the EXIF orientation.
 * GetImageMetaN loads the file through ImageSource, takes the size from the picture header, then
 * lets ReadJpegOrientation find the EXIF segment and hand its TIFF block to TiffReader. A missing
 * or damaged orientation is not an error, while an unreadable file or size is. The outcome is also
 * left in the last result, on success too.
 */
#include "pal/content/ContentManagerUtil.h"

#include <QByteArray>
#include <QSize>
#include <algorithm>
#include <cstdint>

#include "ImageSource_p.h"
#include "pal/media/Image.h"

namespace pal::content {

namespace {

using pal::media::internal::ImageSource;

// Lies outside the valid values 1 to 8, so it can't be mistaken for a real orientation.
constexpr int NO_ORIENTATION = -1;
constexpr std::uint16_t ORIENTATION_TAG = 0x0112;
constexpr std::uint16_t TYPE_SHORT = 3;

// Bounds-checked reads of a TIFF block in either byte order.
class TiffReader {
public:
    TiffReader(const unsigned char* data, std::size_t size) : m_data(data), m_size(size) {}

    // Must run before ReadOrientation, because it sets the byte order that U16 and U32 depend on.
    // firstIfd is an offset from the start of the TIFF block, not of the file.
    [[nodiscard]] bool ReadHeader(std::uint32_t& firstIfd)
    {
        if (m_size < 8) return false;
        if (m_data[0] == 'I' && m_data[1] == 'I') m_little = true;
        else if (m_data[0] == 'M' && m_data[1] == 'M') m_little = false;
        else return false;
        std::uint16_t magic = 0;
        return U16(2, magic) && magic == 42 && U32(4, firstIfd);
    }

    // The orientation in the first IFD, or NO_ORIENTATION.
    int ReadOrientation(std::uint32_t ifd)
    {
        std::uint16_t count = 0;
        if (!U16(ifd, count)) return NO_ORIENTATION;
        for (std::uint32_t i = 0; i < count; ++i) {
            // An IFD is a 2-byte count followed by 12-byte entries, so with ifd = 8 the second
            // entry starts at 8 + 2 + 12 = 22.
            const std::size_t entry = static_cast<std::size_t>(ifd) + 2 + static_cast<std::size_t>(i) * 12;
            std::uint16_t tag = 0;
            std::uint16_t type = 0;
            std::uint32_t values = 0;
            if (!U16(entry, tag) || !U16(entry + 2, type) || !U32(entry + 4, values)) return NO_ORIENTATION;
            if (tag != ORIENTATION_TAG) continue;
            std::uint16_t value = 0;
            // A single SHORT sits in the first two bytes of the entry's 4-byte value field in both
            // byte orders, so U16 at offset 8 reads it directly.
            if (type != TYPE_SHORT || values < 1 || !U16(entry + 8, value)) return NO_ORIENTATION;
            return value >= 1 && value <= 8 ? value : NO_ORIENTATION;
        }
        return NO_ORIENTATION;
    }

private:
    [[nodiscard]] bool U16(std::size_t at, std::uint16_t& v) const
    {
        if (at + 2 > m_size) return false;
        const unsigned a = m_data[at];
        const unsigned b = m_data[at + 1];
        // The bytes 01 12 give 0x0112 in big-endian order, and 12 01 give the same in
        // little-endian order.
        v = static_cast<std::uint16_t>(m_little ? (a | (b << 8)) : ((a << 8) | b));
        return true;
    }

    [[nodiscard]] bool U32(std::size_t at, std::uint32_t& v) const
    {
        std::uint16_t first = 0;
        std::uint16_t second = 0;
        if (!U16(at, first) || !U16(at + 2, second)) return false;
        v = m_little ? (static_cast<std::uint32_t>(second) << 16) | first : (static_cast<std::uint32_t>(first) << 16) | second;
        return true;
    }

    const unsigned char* m_data;
    std::size_t m_size;
    bool m_little = false;
};

// Walks the JPEG markers up to the first scan looking for the EXIF block.
int ReadJpegOrientation(const QByteArray& bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto size = static_cast<std::size_t>(bytes.size());
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return NO_ORIENTATION;
    std::size_t i = 2;
    while (i + 4 <= size) {
        if (data[i] != 0xFF) return NO_ORIENTATION;
        const unsigned char marker = data[i + 1];
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        // These markers stand alone with no length field, so only their two bytes are skipped.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            i += 2;
            continue;
        }
        // Start of scan or end of image: compressed data follows, or nothing, so the search stops.
        if (marker == 0xDA || marker == 0xD9) return NO_ORIENTATION;
        // The length is big-endian and counts its own two bytes but not the marker. A segment at i
        // = 2 with length 16 has 14 bytes of payload, and the next marker is at 2 + 2 + 16 = 20.
        const std::size_t length = (static_cast<std::size_t>(data[i + 2]) << 8) | data[i + 3];
        if (length < 2 || i + 2 + length > size) return NO_ORIENTATION;
        const unsigned char* segment = data + i + 4;
        const std::size_t segmentSize = length - 2;
        static constexpr unsigned char EXIF[] = {'E', 'x', 'i', 'f', 0, 0};
        // Other kinds of data also use this marker, so a segment without the EXIF signature is
        // passed over and the walk goes on.
        if (marker == 0xE1 && segmentSize >= sizeof(EXIF) && std::equal(EXIF, EXIF + sizeof(EXIF), segment)) {
            TiffReader tiff(segment + sizeof(EXIF), segmentSize - sizeof(EXIF));
            std::uint32_t ifd = 0;
            return tiff.ReadHeader(ifd) ? tiff.ReadOrientation(ifd) : NO_ORIENTATION;
        }
        i += 2 + length;
    }
    return NO_ORIENTATION;
}

}  // namespace

// The caller owns the returned object. Width and height are those stored in the file, not turned
// by the orientation: a 4000x3000 picture with orientation 6 is still reported as 4000x3000.
ImageMetadata* ContentManagerUtil::GetImageMetaN(const pal::base::String& contentPath)
{
    QByteArray data;
    result r = ImageSource::ReadDeviceFile(contentPath, pal::media::Image::MAX_SOURCE_BYTES, data);
    QSize size;
    if (r == E_SUCCESS) r = ImageSource::ReadSize(data, size);
    if (r != E_SUCCESS) {
        ImageSource::Report(r);
        return nullptr;
    }
    const int orientation =
        ImageSource::DetectFormat(data) == pal::media::IMG_FORMAT_JPG ? ReadJpegOrientation(data) : NO_ORIENTATION;
    ImageSource::Report(E_SUCCESS);
    return new ImageMetadata(size.width(), size.height(), orientation);
}

}  // namespace pal::content
