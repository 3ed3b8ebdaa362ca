/*
 * Builds a multipart/form-data body in memory and hands it out whole or in pieces. Construct fixes
 * the boundary, each added part is stored as finished text with its delimiter and headers, and
 * GetBytes joins the parts and closes the body. Length and pieces are taken from that same result,
 * and reading changes nothing but the read offset. Add all parts before the first piece is read,
 * since a later one would move the closing delimiter.
 */
#include "pal/net/http/HttpMultipartEntity.h"

#include <algorithm>
#include <new>

namespace pal::net::http {

using pal::base::ByteBuffer;
using pal::base::String;

namespace {

constexpr int MAX_BOUNDARY_LENGTH = 70;

bool IsBoundaryChar(char16_t c)
{
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) return true;
    // The space is allowed inside a boundary; Construct refuses it at the end.
    return String("'()+_,-./:=? ").ToU16().find(c) != std::u16string::npos;
}

// A quoted header parameter: the quote and line ends would end it early.
std::string QuotedParameter(const String& text)
{
    std::string out;
    for (char c : text.ToStdString()) {
        if (c == '"') out += "%22";
        else if (c == '\r') out += "%0D";
        else if (c == '\n') out += "%0A";
        else out += c;
    }
    return out;
}

// Line ends are dropped, since one would end the header line early.
std::string HeaderValue(const String& text)
{
    std::string out;
    for (char c : text.ToStdString()) {
        if (c != '\r' && c != '\n') out += c;
    }
    return out;
}

}  // namespace

result HttpMultipartEntity::Construct(const String& boundary)
{
    // The caller must pick a boundary that does not occur in the parts, as their contents are not
    // searched for it.
    const std::u16string& b = boundary.ToU16();
    if (b.empty() || b.size() > MAX_BOUNDARY_LENGTH || b.back() == u' ') return E_INVALID_ARG;
    if (!std::all_of(b.begin(), b.end(), IsBoundaryChar)) return E_INVALID_ARG;
    m_boundary = boundary;
    // A second Construct starts over, because stored parts carry the old boundary.
    m_parts.clear();
    m_readOffset = 0;
    m_constructed = true;
    return E_SUCCESS;
}

result HttpMultipartEntity::AddPart(const String& name, const String* fileName, const std::string& bytes,
                                    const String& mimeType)
{
    if (!m_constructed) return E_INVALID_STATE;
    if (name.IsEmpty()) return E_INVALID_ARG;
    try {
        std::string part = "--" + m_boundary.ToStdString() + "\r\n";
        part += "Content-Disposition: form-data; name=\"" + QuotedParameter(name) + "\"";
        if (fileName != nullptr) part += "; filename=\"" + QuotedParameter(*fileName) + "\"";
        part += "\r\nContent-Type: " + HeaderValue(mimeType) + "\r\n\r\n";
        part += bytes;
        part += "\r\n";
        // Stored only when complete, so running out of memory leaves the earlier parts as they
        // were.
        m_parts.push_back(std::move(part));
        return E_SUCCESS;
    } catch (const std::bad_alloc&) {
        return E_OUT_OF_MEMORY;
    }
}

result HttpMultipartEntity::AddStringPart(const String& name, const String& text)
{
    return AddStringPart(name, text, String(DEFAULT_TEXT_TYPE));
}

result HttpMultipartEntity::AddStringPart(const String& name, const String& text, const String& mimeType)
{
    return AddPart(name, nullptr, text.ToStdString(), mimeType);
}

result HttpMultipartEntity::AddFilePartByBuffer(const String& name, const String& fileName, const ByteBuffer& buffer)
{
    return AddFilePartByBuffer(name, fileName, buffer, String(DEFAULT_FILE_TYPE));
}

result HttpMultipartEntity::AddFilePartByBuffer(const String& name, const String& fileName, const ByteBuffer& buffer,
                                                const String& mimeType)
{
    const char* data = reinterpret_cast<const char*>(buffer.GetPointer());
    // Copies as many bytes as the limit says, zero bytes included; a null pointer gives an empty
    // part.
    const std::string bytes = data == nullptr ? std::string() : std::string(data, static_cast<std::size_t>(buffer.GetLimit()));
    return AddPart(name, &fileName, bytes, mimeType);
}

std::string HttpMultipartEntity::GetBytes() const
{
    if (!m_constructed) return std::string();
    std::string body;
    for (const std::string& part : m_parts) body += part;
    // With boundary abc and no parts the body is --abc-- and a line end, 9 bytes.
    body += "--" + m_boundary.ToStdString() + "--\r\n";
    return body;
}

long long HttpMultipartEntity::GetContentLength() const
{
    return static_cast<long long>(GetBytes().size());
}

String HttpMultipartEntity::GetContentType() const
{
    return String("multipart/form-data; boundary=") + m_boundary;
}

bool HttpMultipartEntity::HasNextData()
{
    return m_constructed && m_readOffset < GetContentLength();
}

ByteBuffer* HttpMultipartEntity::GetNextDataN(int recommendedSize)
{
    const std::string body = GetBytes();
    const long long left = static_cast<long long>(body.size()) - m_readOffset;
    if (recommendedSize <= 0 || left <= 0) {
        SetLastResult(left <= 0 ? E_END_OF_FILE : E_INVALID_ARG);
        return nullptr;
    }
    // A 250-byte body read with size 100 comes as 100, 100 and 50 bytes, then null with
    // E_END_OF_FILE.
    const int length = static_cast<int>(std::min<long long>(left, recommendedSize));
    auto* piece = new (std::nothrow) ByteBuffer();
    if (piece == nullptr ||
        IsFailed(piece->Construct(reinterpret_cast<const pal::base::byte*>(body.data()), static_cast<int>(m_readOffset),
                                  length, length))) {
        delete piece;
        SetLastResult(E_OUT_OF_MEMORY);
        return nullptr;
    }
    // Advanced only once the piece exists, so a failed call can be repeated without losing bytes.
    m_readOffset += length;
    SetLastResult(E_SUCCESS);
    return piece;
}

}  // namespace pal::net::http
