/*
 * Collects the fields in a RequestBodyJson and, as the last step, composes them into the object
 * itself, which is the byte buffer.
 */
#include "media/SendMediaRequestBody.h"

#include <string>

#include "conversation/RequestBodyJson.h"
#include "conversation/ServiceId.h"

using Osp::Base::String;

result SendMediaRequestBody::Construct(const String& phone, int seq, LocationObject location, int mediaType,
                                       const String& objectId, String& thumbnail)
{
    // Tested first because AddBare writes the id without quotes; a refused id leaves the buffer as
    // it was.
    if (!ServiceId::IsValid(objectId)) {
        return E_INVALID_ARG;
    }
    RequestBodyJson json;
    json.AddString(L"to_number", String(L"+") + phone);
    json.AddLocation(L"location", location);
    json.AddInt(L"media_type", mediaType);
    json.AddBare(L"object_id", objectId);
    json.AddString(L"thumbnail", thumbnail);
    json.AddBare(L"seq", String(std::to_string(seq)));
    return json.Compose(*this);
}
