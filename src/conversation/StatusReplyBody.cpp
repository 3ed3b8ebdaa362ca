/*
 * Turns a reply's bytes into a 16-bit status, clearing both fields first so that a reused object
 * keeps nothing from an earlier reply.
 */
#include "conversation/StatusReplyBody.h"

#include <limits>
#include <memory>

#include "pal/web/json/JsonNumber.h"
#include "pal/web/json/JsonObject.h"
#include "pal/web/json/JsonParser.h"

using Osp::Base::ByteBuffer;
using Osp::Base::String;
using namespace Osp::Web::Json;

result StatusReplyBody::Construct(const ByteBuffer& reply)
{
    m_status = 0;
    m_isJson = false;
    std::unique_ptr<IJsonValue> root(JsonParser::ParseN(reply));
    if (!root) {
        result r = GetLastResult();
        return IsFailed(r) ? r : E_FAILURE;
    }
    // Set before the type check, so a JSON array returns E_INVALID_ARG and still counts as JSON.
    m_isJson = true;
    if (root->GetType() != JSON_TYPE_OBJECT) {
        return E_INVALID_ARG;
    }
    const String key(L"status");
    JsonNumber* status = nullptr;
    result r = static_cast<JsonObject*>(root.get())->GetValue(&key, status);
    if (IsFailed(r)) {
        return r;
    }
    const long long value = status->ToLongLong();
    // The wide value is checked before narrowing, because 65536 cast to 16 bits would become 0.
    if (!status->IsIntegral() || value < std::numeric_limits<short>::min() || value > std::numeric_limits<short>::max()) {
        return E_OUT_OF_RANGE;
    }
    m_status = static_cast<short>(value);
    return E_SUCCESS;
}
