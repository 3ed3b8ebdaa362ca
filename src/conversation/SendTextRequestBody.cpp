/*
 * Fills itself with the send_text JSON by adding members to a RequestBodyJson; only Compose
 * returns a result, which covers failures from the earlier additions.
 */
#include "conversation/SendTextRequestBody.h"

#include <string>

#include "conversation/RequestBodyJson.h"

using Osp::Base::String;

result SendTextRequestBody::Construct(const String& phone, const String& text, int seq, LocationObject location)
{
    RequestBodyJson json;
    json.AddString(L"to_number", String(L"+") + phone);
    json.AddString(L"text", text);
    // std::to_string yields only digits and perhaps a minus, as AddBare requires.
    json.AddBare(L"seq", String(std::to_string(seq)));
    if (location.HasLocation()) {
        json.AddLocation(L"location", location);
    }
    return json.Compose(*this);
}
