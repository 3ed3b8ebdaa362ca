#pragma once
// A JSON value. Values are heap objects deleted through this interface; a container (JsonObject,
// JsonArray) owns every value added to it and deletes it with itself.
namespace pal::web::json {

enum JsonType {
    JSON_TYPE_STRING = 0,
    JSON_TYPE_NUMBER,
    JSON_TYPE_OBJECT,
    JSON_TYPE_ARRAY,
    JSON_TYPE_BOOL,
    JSON_TYPE_NULL,
};

class IJsonValue {
public:
    virtual ~IJsonValue() = default;
    virtual JsonType GetType() const = 0;
};

}  // namespace pal::web::json
