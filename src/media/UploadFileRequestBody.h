#pragma once
// The body of file_upload, itself the multipart entity that is sent: boundary "xxxxxxxxxxxxx" and one
// file part named "file" carrying the JPEG bytes.
#include "Osp.h"
#include "pal/base/ByteBuffer.h"
#include "pal/base/String.h"
#include "pal/net/http/HttpMultipartEntity.h"

class UploadFileRequestBody : public Osp::Net::Http::HttpMultipartEntity {
public:
    static constexpr const wchar_t* BOUNDARY = L"xxxxxxxxxxxxx";
    static constexpr const wchar_t* PART_NAME = L"file";

    // fileName as the engine builds it ("/" and the picture file's name). E_INVALID_ARG when the data
    // holds the delimiter line itself, which would cut the part short at the receiver.
    result Construct(const Osp::Base::String& fileName, const Osp::Base::ByteBuffer& data);
};
