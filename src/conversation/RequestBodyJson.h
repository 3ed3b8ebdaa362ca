#pragma once
// Composes the JSON object of a request body member by member, keeping the first failure, and
// writes members the service reads bare ("seq", "object_id"): such a member is composed as a JSON
// string and its two quotes then become blanks, so `"seq":"7"` reads `"seq": 7 ` and the body
// keeps its length.
#include <memory>
#include <string>
#include <vector>

#include "Osp.h"
#include "conversation/LocationObject.h"
#include "pal/base/ByteBuffer.h"
#include "pal/base/String.h"

namespace pal::web::json {
class IJsonValue;
class JsonObject;
}  // namespace pal::web::json

class RequestBodyJson {
public:
    RequestBodyJson();
    ~RequestBodyJson();
    RequestBodyJson(const RequestBodyJson&) = delete;
    RequestBodyJson& operator=(const RequestBodyJson&) = delete;

    void AddString(const wchar_t* key, const Osp::Base::String& value);
    void AddInt(const wchar_t* key, int value);
    // value is text the caller has checked to be a number (digits, optionally a leading minus).
    void AddBare(const wchar_t* key, const Osp::Base::String& value);
    // {"lon":<longitude>,"lat":<latitude>}
    void AddLocation(const wchar_t* key, const LocationObject& location);

    // Writes the object into out (UTF-8, limit = byte count) and unquotes the bare members; the
    // first failure of any step.
    result Compose(Osp::Base::ByteBuffer& out);

private:
    void Add(const wchar_t* key, pal::web::json::IJsonValue* value);

    std::unique_ptr<pal::web::json::JsonObject> m_object;
    std::vector<std::string> m_bareKeys;
    result m_result = E_SUCCESS;
};
