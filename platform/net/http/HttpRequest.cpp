/*
 * Gathers what an HTTP request needs: method, URI, body bytes and an optional entity. The URI is
 * stored percent-encoded and only if Qt accepts it, so GetUri gives the encoded form back. Body
 * bytes are copied and added up, while an entity is kept by pointer.
 */
#include "pal/net/http/HttpRequest.h"

#include <QUrl>

#include <cctype>
#include <string_view>

namespace pal::net::http {

using pal::base::ByteBuffer;
using pal::base::String;

namespace {

bool NeedsEncoding(unsigned char c)
{
    // Covers control characters, the space, DEL and every byte of a non-ASCII UTF-8 sequence, so é
    // becomes %C3%A9.
    if (c <= 0x20 || c >= 0x7F) return true;
    return std::string_view("\"<>\\^`{|}").find(static_cast<char>(c)) != std::string_view::npos;
}

// Percent-encodes only what a request line cannot carry; everything else stays as given, so
// encodings the caller made are not encoded twice.
std::string EncodeForRequestLine(const std::string& utf8)
{
    static const char* digits = "0123456789ABCDEF";
    auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char ch = utf8[i];
        const auto c = static_cast<unsigned char>(ch);
        // A percent sign without two hex digits after it is itself encoded: 100% becomes 100%25,
        // while %41 stays.
        const bool strayPercent = ch == '%' && (i + 2 >= utf8.size() || !isHex(utf8[i + 1]) || !isHex(utf8[i + 2]));
        if (NeedsEncoding(c) || strayPercent) {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 0xF];
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace

result HttpRequest::SetMethod(NetHttpMethod method)
{
    if (method != NET_HTTP_METHOD_GET && method != NET_HTTP_METHOD_POST) return E_INVALID_ARG;
    m_method = method;
    return E_SUCCESS;
}

result HttpRequest::SetUri(const String& uri)
{
    if (uri.IsEmpty()) return E_INVALID_ARG;
    try {
        std::string encoded = EncodeForRequestLine(uri.ToStdString());
        const QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(encoded), QUrl::StrictMode);
        if (!url.isValid()) return E_INVALID_ARG;
        // Set last, so a refused URI leaves the previous one in place.
        m_uri = std::move(encoded);
        return E_SUCCESS;
    } catch (...) {
        return E_OUT_OF_MEMORY;
    }
}

String HttpRequest::GetUri() const
{
    return String(m_uri);
}

result HttpRequest::WriteBody(const ByteBuffer& body)
{
    const char* data = reinterpret_cast<const char*>(body.GetPointer());
    if (data == nullptr || body.GetLimit() == 0) return E_SUCCESS;
    try {
        // Each call appends, so a body can be written in pieces.
        m_body.append(data, static_cast<std::size_t>(body.GetLimit()));
        return E_SUCCESS;
    } catch (...) {
        return E_OUT_OF_MEMORY;
    }
}

result HttpRequest::SetEntity(IHttpEntity& entity)
{
    // The entity is not copied and must outlive its use through this request.
    m_entity = &entity;
    return E_SUCCESS;
}

}  // namespace pal::net::http
