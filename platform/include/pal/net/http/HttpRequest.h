#pragma once
// The request of a transaction (owned by it; get it with HttpTransaction::GetRequest). Set it up
// before Submit; changes after Submit have no effect.
//
// SetUri keeps the text as given except for what a request line cannot carry: blanks, control
// characters, non-ASCII characters (as their UTF-8 bytes) and the characters " < > \ ^ ` { | }
// are percent-encoded. A relative URI is taken relative to the session's host address.
//
// The body is either raw bytes (WriteBody, appended in order) or an entity (SetEntity). The
// layer computes Content-Length itself from the bytes it sends; a Content-Length field in the
// header is replaced. A raw body goes out with the header's Content-Type, or
// "application/octet-stream" when the header has none; an entity with its own content type.
#include <string>

#include "pal/base/ByteBuffer.h"
#include "pal/base/Object.h"
#include "pal/base/String.h"
#include "pal/net/http/HttpHeader.h"
#include "pal/net/http/HttpTypes.h"
#include "pal/net/http/IHttpEntity.h"

namespace pal::net::http {

class HttpRequest : public pal::base::Object {
public:
    HttpRequest() = default;
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;
    ~HttpRequest() override = default;

    // E_INVALID_ARG for an unknown method.
    result SetMethod(NetHttpMethod method);
    NetHttpMethod GetMethod() const { return m_method; }
    // E_INVALID_ARG for an empty text or one that is not a URI after encoding.
    result SetUri(const pal::base::String& uri);
    // The URI as it will be sent (after encoding).
    pal::base::String GetUri() const;
    // The request's header; owned by the request.
    HttpHeader* GetHeader() { return &m_header; }
    const HttpHeader* GetHeader() const { return &m_header; }

    // Appends the bytes from 0 to the buffer's limit to the body.
    result WriteBody(const pal::base::ByteBuffer& body);
    // Sends the entity's bytes as the body. The entity stays the caller's and must live until
    // Submit returns (its bytes are copied then).
    result SetEntity(IHttpEntity& entity);

    // For the layer.
    const std::string& GetEncodedUri() const { return m_uri; }
    const std::string& GetRawBody() const { return m_body; }
    IHttpEntity* GetEntity() const { return m_entity; }

private:
    NetHttpMethod m_method = NET_HTTP_METHOD_GET;
    std::string m_uri;
    HttpHeader m_header;
    std::string m_body;
    IHttpEntity* m_entity = nullptr;
};

}  // namespace pal::net::http
