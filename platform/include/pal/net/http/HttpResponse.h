#pragma once
// The response of a transaction (owned by it): available from OnTransactionHeaderCompleted on.
// The layer reads the whole body before it reports the header, so ReadBodyN gives all of it at
// any time; it may be called more than once.
#include <string>

#include "pal/base/ByteBuffer.h"
#include "pal/base/Object.h"
#include "pal/base/String.h"
#include "pal/net/http/HttpHeader.h"

namespace pal::net::http {

class HttpResponse : public pal::base::Object {
public:
    HttpResponse() = default;
    HttpResponse(const HttpResponse&) = delete;
    HttpResponse& operator=(const HttpResponse&) = delete;
    ~HttpResponse() override = default;

    int GetHttpStatusCode() const { return m_statusCode; }
    // The reason phrase of the status line ("OK", "Found"), possibly empty.
    pal::base::String GetStatusText() const { return m_statusText; }
    // Owned by the response.
    HttpHeader* GetHeader() { return &m_header; }
    const HttpHeader* GetHeader() const { return &m_header; }
    // A new buffer with the whole body (position 0, limit = capacity = length; a zero-length
    // buffer for an empty body) that the caller owns; null with the last result on failure.
    pal::base::ByteBuffer* ReadBodyN();
    int GetBodyLength() const { return static_cast<int>(m_body.size()); }

    // For the layer.
    void SetStatus(int code, const pal::base::String& text) { m_statusCode = code; m_statusText = text; }
    void SetBody(std::string body) { m_body = std::move(body); }

private:
    int m_statusCode = 0;
    pal::base::String m_statusText;
    HttpHeader m_header;
    std::string m_body;
};

}  // namespace pal::net::http
