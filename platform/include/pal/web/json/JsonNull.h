/*
 * Holds no data; the type that GetType returns is all that marks it as null.
 */
#pragma once
// The JSON null.
#include "pal/base/Object.h"
#include "pal/web/json/IJsonValue.h"

namespace pal::web::json {

class JsonNull : public pal::base::Object, public IJsonValue {
public:
    JsonNull() = default;
    ~JsonNull() override = default;

    JsonType GetType() const override { return JSON_TYPE_NULL; }
};

}  // namespace pal::web::json
