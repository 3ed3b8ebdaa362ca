/*
 * Joins a Boolean object with the JSON value interface, so one object can be used as either.
 */
#pragma once
// A JSON true or false.
#include "pal/base/Boolean.h"
#include "pal/web/json/IJsonValue.h"

namespace pal::web::json {

class JsonBool : public pal::base::Boolean, public IJsonValue {
public:
    JsonBool(bool v = false) : pal::base::Boolean(v) {}
    ~JsonBool() override = default;

    JsonType GetType() const override { return JSON_TYPE_BOOL; }
};

}  // namespace pal::web::json
