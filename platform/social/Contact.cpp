/*
 * Holds a contact's name, phone numbers, email addresses and picture, and hands them out as
 * copies. The picture is kept as the encoded bytes of its file: SetThumbnail reads and checks
 * them, and GetThumbnailN decodes them on request. ContactAccess::SameContent compares the stored
 * fields without the record id; Equals adds the id to that, while the address book uses it alone
 * to see whether a contact changed.
 */
#include "pal/social/Contact.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include "ContactAccess_p.h"
#include "pal/base/ByteBuffer.h"
#include "pal/base/collection/ArrayList.h"
#include "pal/graphics/Bitmap.h"
#include "pal/io/File.h"
#include "pal/media/Image.h"

namespace pal::social {

using pal::base::String;

namespace {

constexpr int READ_CHUNK = 64 * 1024;

// The whole file, refusing one larger than the decoder would accept.
[[nodiscard]] result ReadFileBytes(const String& path, std::string& out)
{
    // The caller's buffer is set only on success, so a failed read leaves it as it was.
    pal::io::File file;
    result r = file.Construct(path, "r");
    if (r != E_SUCCESS) {
        return r;
    }
    std::string bytes;
    char chunk[READ_CHUNK];
    for (;;) {
        const int n = file.Read(chunk, READ_CHUNK);
        // Both the end of the file and an error end up here; only the last result tells them
        // apart.
        if (n <= 0) {
            r = pal::GetLastResult();
            if (r != E_SUCCESS && r != E_END_OF_FILE) {
                return r;
            }
            break;
        }
        bytes.append(chunk, static_cast<std::size_t>(n));
        // Checked after each chunk, so an oversized file is given up at most one chunk (65536
        // bytes) past the limit instead of being read whole.
        if (static_cast<long long>(bytes.size()) > pal::media::Image::MAX_SOURCE_BYTES) {
            return E_OVERFLOW;
        }
    }
    out = std::move(bytes);
    return E_SUCCESS;
}

[[nodiscard]] bool IsPicture(const std::string& bytes)
{
    // fromRawData does not copy, so bytes must outlive the reader, as it does within this
    // function. canRead looks for a known picture format and does not decode the whole picture.
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.canRead();
}

}  // namespace

Contact::Contact() : Record(RECORD_TYPE_CONTACT) {}

Contact::~Contact() = default;

// The display name is the only single-value property; any other id gives E_INVALID_ARG and leaves
// value unchanged.
result Contact::GetValue(ContactPropertyId id, String& value) const
{
    if (id != CONTACT_PROPERTY_ID_DISPLAY_NAME) {
        return E_INVALID_ARG;
    }
    value = m_displayName;
    return E_SUCCESS;
}

result Contact::SetValue(ContactPropertyId id, const String& value)
{
    if (id != CONTACT_PROPERTY_ID_DISPLAY_NAME) {
        return E_INVALID_ARG;
    }
    m_displayName = value;
    return E_SUCCESS;
}

// The list and its elements are new copies, so changing them does not change the contact. A
// contact without entries gives an empty list; null means a wrong id or, in other words,
// E_INVALID_ARG as the last result.
pal::base::collection::IList* Contact::GetValuesN(ContactMultiPropertyId id) const
{
    if (id != CONTACT_MPROPERTY_ID_PHONE_NUMBERS && id != CONTACT_MPROPERTY_ID_EMAILS) {
        pal::SetLastResult(E_INVALID_ARG);
        return nullptr;
    }
    auto* list = new pal::base::collection::ArrayList();
    if (id == CONTACT_MPROPERTY_ID_PHONE_NUMBERS) {
        for (const PhoneNumber& number : m_phoneNumbers) {
            (void)list->Add(new PhoneNumber(number));
        }
    } else {
        for (const Email& email : m_emails) {
            (void)list->Add(new Email(email));
        }
    }
    pal::SetLastResult(E_SUCCESS);
    return list;
}

result Contact::AddPhoneNumber(const PhoneNumber& number)
{
    m_phoneNumbers.push_back(number);
    return E_SUCCESS;
}

result Contact::AddEmail(const Email& email)
{
    m_emails.push_back(email);
    return E_SUCCESS;
}

// Decodes anew on each call. Without a picture the result is null with E_OBJ_NOT_FOUND as the last
// result.
pal::graphics::Bitmap* Contact::GetThumbnailN() const
{
    if (!m_thumbnail || m_thumbnail->empty()) {
        pal::SetLastResult(E_OBJ_NOT_FOUND);
        return nullptr;
    }
    pal::base::ByteBuffer bytes;
    result r = bytes.Construct(reinterpret_cast<const pal::base::byte*>(m_thumbnail->data()), 0,
                               static_cast<int>(m_thumbnail->size()), static_cast<int>(m_thumbnail->size()));
    if (r != E_SUCCESS) {
        pal::SetLastResult(r);
        return nullptr;
    }
    pal::media::Image image;
    r = image.Construct();
    if (r != E_SUCCESS) {
        pal::SetLastResult(r);
        return nullptr;
    }
    return image.DecodeN(bytes, pal::media::IMG_FORMAT_JPG, pal::graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
}

// An empty path removes the picture. On any failure the former picture stays, because m_thumbnail
// is replaced only after the file was read and recognised.
result Contact::SetThumbnail(const String& filePath)
{
    if (filePath.IsEmpty()) {
        m_thumbnail.reset();
        return E_SUCCESS;
    }
    std::string bytes;
    const result r = ReadFileBytes(filePath, bytes);
    if (r != E_SUCCESS) {
        return r;
    }
    if (!IsPicture(bytes)) {
        return E_PARSING_FAILED;
    }
    // The bytes are const and replaced as a whole, so a holder of the old pointer keeps the old
    // picture.
    m_thumbnail = std::make_shared<const std::string>(std::move(bytes));
    return E_SUCCESS;
}

bool Contact::Equals(const pal::base::Object& other) const
{
    const auto* contact = dynamic_cast<const Contact*>(&other);
    return contact != nullptr && contact->m_recordId == m_recordId && internal::ContactAccess::SameContent(*this, *contact);
}

namespace internal {

bool ContactAccess::SameContent(const Contact& a, const Contact& b)
{
    // Stands in for a missing picture, so no picture and an empty one compare equal.
    static const std::string none;
    const std::string& pictureA = a.m_thumbnail ? *a.m_thumbnail : none;
    const std::string& pictureB = b.m_thumbnail ? *b.m_thumbnail : none;
    // Equal pointers settle it without comparing the bytes. The lists below compare in order, so
    // the same numbers in another order count as a change.
    const bool samePicture = a.m_thumbnail == b.m_thumbnail || pictureA == pictureB;
    return a.m_displayName == b.m_displayName && a.m_phoneNumbers == b.m_phoneNumbers && a.m_emails == b.m_emails &&
           samePicture;
}

}  // namespace internal

}  // namespace pal::social
