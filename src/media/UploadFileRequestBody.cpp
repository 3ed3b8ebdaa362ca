/*
 * Sets up the multipart entity with its boundary and one file part, once the data is known not to
 * contain the delimiter.
 */
#include "media/UploadFileRequestBody.h"

#include <string>
#include <string_view>

using Osp::Base::ByteBuffer;
using Osp::Base::String;

result UploadFileRequestBody::Construct(const String& fileName, const ByteBuffer& data)
{
    // The line break and the two dashes belong to the search, so the bare boundary text inside the
    // data is still accepted.
    const std::string delimiter = "\r\n--" + String(BOUNDARY).ToStdString();
    if (data.GetPointer() != nullptr) {
        const std::string_view bytes(reinterpret_cast<const char*>(data.GetPointer()),
                                     static_cast<std::size_t>(data.GetLimit()));
        if (bytes.find(delimiter) != std::string_view::npos) {
            return E_INVALID_ARG;
        }
    }
    result r = HttpMultipartEntity::Construct(String(BOUNDARY));
    if (IsFailed(r)) {
        return r;
    }
    return AddFilePartByBuffer(String(PART_NAME), fileName, data);
}
