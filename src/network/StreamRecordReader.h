#pragma once
// The reading rules shared by the stream and poll records: the kind test, the message token taken
// from the raw text, typed key reads that tell "missing" (E_OBJ_NOT_FOUND) from "of another type"
// (E_INVALID_ARG), and times given as seconds since 1970.
#include <memory>

#include "Osp.h"
#include "pal/base/ByteBuffer.h"
#include "pal/base/DateTime.h"
#include "pal/base/String.h"
#include "pal/web/json/IJsonValue.h"
#include "pal/web/json/JsonArray.h"
#include "pal/web/json/JsonObject.h"

class StreamRecordReader {
public:
    // The kind word's first occurrence in bytes 0 to the limit begins at index 0 to 3.
    static bool IsKind(const Osp::Base::ByteBuffer& message, const char* kind);
    // The digits of the first "\"message_token\":" directly followed by digits in the bytes 0 to
    // the limit; empty when there is none.
    static Osp::Base::String FindToken(const Osp::Base::ByteBuffer& message);

    // Parses the message and finds the value of its kind key. root owns the tree.
    [[nodiscard]] static result ParseKindObject(const Osp::Base::ByteBuffer& message, const char* kind,
                                                std::unique_ptr<Osp::Web::Json::IJsonValue>& root,
                                                Osp::Web::Json::JsonObject*& value);
    [[nodiscard]] static result ParseKindArray(const Osp::Base::ByteBuffer& message, const char* kind,
                                               std::unique_ptr<Osp::Web::Json::IJsonValue>& root,
                                               Osp::Web::Json::JsonArray*& value);
    // A whole document that must be an object.
    [[nodiscard]] static result ParseObject(const Osp::Base::ByteBuffer& message,
                                            std::unique_ptr<Osp::Web::Json::IJsonValue>& root,
                                            Osp::Web::Json::JsonObject*& object);

    [[nodiscard]] static result ReadString(const Osp::Web::Json::JsonObject& object, const char* key,
                                           Osp::Base::String& out);
    // An integral number within the signed 32-bit range.
    [[nodiscard]] static result ReadInt(const Osp::Web::Json::JsonObject& object, const char* key, int& out);
    // Any number.
    [[nodiscard]] static result ReadDouble(const Osp::Web::Json::JsonObject& object, const char* key, double& out);
    [[nodiscard]] static result ReadBool(const Osp::Web::Json::JsonObject& object, const char* key, bool& out);
    [[nodiscard]] static result ReadObject(const Osp::Web::Json::JsonObject& object, const char* key,
                                           Osp::Web::Json::JsonObject*& out);
    // A non-negative integral number as its exact decimal digits.
    [[nodiscard]] static result ReadTokenNumber(const Osp::Web::Json::JsonObject& object, const char* key,
                                                Osp::Base::String& out);
    // Seconds since 1970 (truncated) as a UTC time, or as the device's local time at that instant.
    [[nodiscard]] static result ReadTime(const Osp::Web::Json::JsonObject& object, const char* key, bool local,
                                         Osp::Base::DateTime& out);

    // 1970-01-01 00:00:00 plus the seconds, plus the zone's offset at that instant when local.
    [[nodiscard]] static result TimeFromSeconds(long long seconds, bool local, Osp::Base::DateTime& out);
    // The device zone's offset from UTC at that instant, in seconds: the configured zone's, or the
    // host zone's rules when none is configured.
    static long long LocalOffsetSeconds(long long utcSeconds);
};
