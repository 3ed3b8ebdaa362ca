#pragma once
// A request body that knows its own bytes and content type.
#include "pal/base/ByteBuffer.h"
#include "pal/base/String.h"

namespace pal::net::http {

class IHttpEntity {
public:
    virtual ~IHttpEntity() = default;
    virtual long long GetContentLength() const = 0;
    virtual pal::base::String GetContentType() const = 0;
    // Reading the body from its start: HasNextData tells whether bytes remain, GetNextDataN gives
    // the next piece of at most recommendedSize bytes (a new buffer, position 0, limit = length).
    // Rewind starts over.
    virtual bool HasNextData() = 0;
    virtual pal::base::ByteBuffer* GetNextDataN(int recommendedSize) = 0;
    virtual void Rewind() = 0;
};

}  // namespace pal::net::http
