#pragma once
// The XML reply of file_upload:
// <reply><Status>1</Status><object_id>digits</object_id><Reason>text</Reason></reply>
// Read without loading any DTD or network resource and without expanding entities: the reply comes
// from the file host, and only the plain text of the three elements is taken.
#include "Osp.h"
#include "pal/base/ByteBuffer.h"
#include "pal/base/String.h"

class UploadFileReplyBody {
public:
    // The Status the file host gives an accepted upload.
    static constexpr int STATUS_ACCEPTED = 1;

    UploadFileReplyBody() = default;
    virtual ~UploadFileReplyBody() = default;

    // The text holds "reply" anywhere.
    static bool IsCorrectType(const Osp::Base::ByteBuffer& reply);
    // Not well-formed XML, or no root element: a failure, and the fields keep their initial values.
    // An element without text gives an empty value (and Status 0); a Status that is not a decimal
    // integer gives 0.
    result Construct(const Osp::Base::ByteBuffer& reply);

    int GetStatus() const { return m_status; }
    const Osp::Base::String& GetObjectId() const { return m_objectId; }
    const Osp::Base::String& GetReason() const { return m_reason; }
    // Status accepted and an object id of 1 to 20 digits.
    bool IsAccepted() const;

private:
    int m_status = 0;
    Osp::Base::String m_objectId;
    Osp::Base::String m_reason;
};
