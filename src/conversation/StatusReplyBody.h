#pragma once
// A JSON reply whose top-level "status" member is a whole number that fits 16 bits. A reply that is
// not JSON returns the parser's result; a status that is missing, not a whole number or out of range
// returns a failure and leaves the status at 0 (never a truncated value that could read as success).
#include "Osp.h"
#include "pal/base/ByteBuffer.h"

class StatusReplyBody {
public:
    StatusReplyBody() = default;
    virtual ~StatusReplyBody() = default;

    result Construct(const Osp::Base::ByteBuffer& reply);

    short GetStatus() const { return m_status; }
    void SetStatus(short status) { m_status = status; }
    // The last Construct read a JSON value (whatever its status).
    bool IsJson() const { return m_isJson; }

private:
    short m_status = 0;
    bool m_isJson = false;
};
