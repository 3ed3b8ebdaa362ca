#pragma once
// A multipart/form-data body (RFC 7578) with the boundary it is constructed with. Each part is
//   "--" boundary CRLF
//   Content-Disposition: form-data; name="<name>"[; filename="<file name>"] CRLF
//   Content-Type: <type> CRLF
//   CRLF <bytes> CRLF
// and the body ends with "--" boundary "--" CRLF. Names are written as UTF-8 with '"', CR and LF
// percent-encoded. The content type of the body is "multipart/form-data; boundary=<boundary>".
#include <string>
#include <vector>

#include "pal/base/ByteBuffer.h"
#include "pal/base/Object.h"
#include "pal/base/String.h"
#include "pal/net/http/IHttpEntity.h"

namespace pal::net::http {

class HttpMultipartEntity : public pal::base::Object, public IHttpEntity {
public:
    static constexpr const char* DEFAULT_TEXT_TYPE = "text/plain; charset=UTF-8";
    static constexpr const char* DEFAULT_FILE_TYPE = "application/octet-stream";

    HttpMultipartEntity() = default;
    HttpMultipartEntity(const HttpMultipartEntity&) = delete;
    HttpMultipartEntity& operator=(const HttpMultipartEntity&) = delete;
    ~HttpMultipartEntity() override = default;

    // A boundary of 1 to 70 characters from RFC 2046's set (letters, digits, '()+_,-./:=?' and
    // inner blanks); E_INVALID_ARG otherwise.
    result Construct(const pal::base::String& boundary);
    // A text part, written as UTF-8.
    result AddStringPart(const pal::base::String& name, const pal::base::String& text);
    result AddStringPart(const pal::base::String& name, const pal::base::String& text,
                         const pal::base::String& mimeType);
    // A file part with the buffer's bytes from 0 to its limit.
    result AddFilePartByBuffer(const pal::base::String& name, const pal::base::String& fileName,
                               const pal::base::ByteBuffer& buffer);
    result AddFilePartByBuffer(const pal::base::String& name, const pal::base::String& fileName,
                               const pal::base::ByteBuffer& buffer, const pal::base::String& mimeType);

    const pal::base::String& GetBoundary() const { return m_boundary; }
    // The whole body as it is sent.
    std::string GetBytes() const;

    long long GetContentLength() const override;
    pal::base::String GetContentType() const override;
    bool HasNextData() override;
    pal::base::ByteBuffer* GetNextDataN(int recommendedSize) override;
    void Rewind() override { m_readOffset = 0; }

private:
    [[nodiscard]] result AddPart(const pal::base::String& name, const pal::base::String* fileName,
                                 const std::string& bytes, const pal::base::String& mimeType);

    bool m_constructed = false;
    pal::base::String m_boundary;
    std::vector<std::string> m_parts;  // each part framed, without the closing delimiter
    long long m_readOffset = 0;
};

}  // namespace pal::net::http
