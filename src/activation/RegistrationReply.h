#pragma once
// The reading rules of the four registration replies: one JSON object whose keys are read in a
// fixed order, the first missing key (E_OBJ_NOT_FOUND) or key of another type (E_INVALID_ARG)
// ending the reading with its code; numbers must fit 16 bits (E_OUT_OF_RANGE otherwise). A reply
// that is not JSON gives the parser's result, or E_FAILURE when it has none.
#include <memory>

#include "Osp.h"
#include "pal/base/ByteBuffer.h"
#include "pal/base/String.h"
#include "pal/web/json/IJsonValue.h"
#include "pal/web/json/JsonObject.h"

class RegistrationReply {
public:
    [[nodiscard]] result Parse(const Osp::Base::ByteBuffer& bytes);
    [[nodiscard]] result ReadShort(const char* key, short& out) const;
    [[nodiscard]] result ReadString(const char* key, Osp::Base::String& out) const;

private:
    std::unique_ptr<Osp::Web::Json::IJsonValue> m_root;
    Osp::Web::Json::JsonObject* m_object = nullptr;
};
