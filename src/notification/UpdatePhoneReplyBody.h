#pragma once
// The update_phone reply. Accepted only when the service says so: the JSON object {"status":1} (the
// service's answer) or the bare text "1". An error body, a redirect's address, "0" or anything else
// is not an acceptance, so an id the service did not store is never saved as if it had.
#include <memory>
#include <string>

#include "Osp.h"
#include "network/StreamRecordReader.h"
#include "pal/base/ByteBuffer.h"

class UpdatePhoneReplyBody {
public:
    result Construct(const Osp::Base::ByteBuffer& body);
    bool IsAccepted() const { return m_accepted; }

private:
    bool m_accepted = false;
};

// Defined here so every build of the push handler has it without one more source file.
inline result UpdatePhoneReplyBody::Construct(const Osp::Base::ByteBuffer& body)
{
    m_accepted = false;
    std::string text;
    if (body.GetLimit() > 0) {
        text.assign(reinterpret_cast<const char*>(body.GetPointer()), static_cast<std::size_t>(body.GetLimit()));
    }
    const std::string::size_type first = text.find_first_not_of(" \t\r\n");
    const std::string::size_type last = text.find_last_not_of(" \t\r\n");
    text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    if (text == "1" || text == "0") {
        m_accepted = text == "1";
        return E_SUCCESS;
    }
    std::unique_ptr<Osp::Web::Json::IJsonValue> root;
    Osp::Web::Json::JsonObject* object = nullptr;
    result r = StreamRecordReader::ParseObject(body, root, object);
    int status = 0;
    if (r == E_SUCCESS) r = StreamRecordReader::ReadInt(*object, "status", status);
    m_accepted = r == E_SUCCESS && status == 1;
    return r;
}
