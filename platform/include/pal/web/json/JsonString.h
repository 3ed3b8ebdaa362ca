#pragma once
// A JSON string: a String that is also a JSON value, so it reads as text directly.
#include "pal/base/String.h"
#include "pal/web/json/IJsonValue.h"

namespace pal::web::json {

class JsonString : public pal::base::String, public IJsonValue {
public:
    JsonString() = default;
    JsonString(const pal::base::String& text) : pal::base::String(text) {}
    JsonString(const char* utf8) : pal::base::String(utf8) {}
    JsonString(const wchar_t* text) : pal::base::String(text) {}
    ~JsonString() override = default;

    JsonType GetType() const override { return JSON_TYPE_STRING; }
};

}  // namespace pal::web::json
