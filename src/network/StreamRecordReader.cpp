/*
 * Reads JSON records in two ways: scans of the raw bytes, for the kind test and the token, and a
 * parse into a tree from which typed getters take values by key. The parse functions leave the
 * tree in the caller's root and hand out pointers into it, so root must outlive them. The getters
 * for plain values write their output only once their checks have passed. Times go through
 * TimeFromSeconds, which counts from the epoch and adds the zone offset on request.
 */
#include "network/StreamRecordReader.h"

#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>

#include "pal/system/DeviceModel.h"
#include "pal/web/json/JsonBool.h"
#include "pal/web/json/JsonNumber.h"
#include "pal/web/json/JsonParser.h"
#include "pal/web/json/JsonString.h"

using Osp::Base::ByteBuffer;
using Osp::Base::DateTime;
using Osp::Base::String;
using namespace Osp::Web::Json;

namespace {

// Given without quotes, the word in {"word" starts at index 2, and at 3 with one space after the
// brace; two spaces give 4, which fails.
constexpr int KIND_SEARCH_LIMIT = 4;
constexpr char TOKEN_KEY[] = "\"message_token\":";

// The first index of the pattern in data, or -1.
int FindBytes(const unsigned char* data, int length, const char* pattern)
{
    const int patternLength = static_cast<int>(std::strlen(pattern));
    if (data == nullptr || patternLength == 0 || patternLength > length) return -1;
    for (int i = 0; i + patternLength <= length; ++i) {
        if (std::memcmp(data + i, pattern, static_cast<size_t>(patternLength)) == 0) return i;
    }
    return -1;
}

// The value under the key, of the type asked for.
template <typename T>
result Lookup(const JsonObject& object, const char* key, T*& out)
{
    const String name(key);
    return object.GetValue(&name, out);
}

}  // namespace

// Looks at raw bytes without parsing, so a match does not prove valid JSON; the parse functions
// find that out.
bool StreamRecordReader::IsKind(const ByteBuffer& message, const char* kind)
{
    const int index = FindBytes(message.GetPointer(), message.GetLimit(), kind);
    return index >= 0 && index < KIND_SEARCH_LIMIT;
}

// The digits are copied as text, so a token of any length comes out exactly. Nothing is parsed, so
// the key matches at any depth, and a space or quote after the colon counts as no digits.
String StreamRecordReader::FindToken(const ByteBuffer& message)
{
    const unsigned char* data = message.GetPointer();
    const int length = message.GetLimit();
    const int keyLength = static_cast<int>(sizeof(TOKEN_KEY) - 1);
    int from = 0;
    while (from < length) {
        const int found = FindBytes(data + from, length - from, TOKEN_KEY);
        if (found < 0) break;
        int position = from + found + keyLength;
        std::string digits;
        while (position < length && data[position] >= '0' && data[position] <= '9') {
            digits.push_back(static_cast<char>(data[position]));
            ++position;
        }
        if (!digits.empty()) return String(digits);
        // found is relative to from. Going on one byte past the start of the failed match lets a
        // later key supply the token: "message_token":null,"message_token":51 gives 51.
        from += found + 1;
    }
    return String();
}

result StreamRecordReader::ParseObject(const ByteBuffer& message, std::unique_ptr<IJsonValue>& root,
                                       JsonObject*& object)
{
    object = nullptr;
    root.reset(JsonParser::ParseN(message));
    if (!root) {
        const result r = GetLastResult();
        // A null root must not return E_SUCCESS, because callers dereference the object on
        // success; E_FAILURE covers the case where no error was recorded.
        return r != E_SUCCESS ? r : E_FAILURE;
    }
    // For an array or a bare value, root still owns the tree while object stays null.
    if (root->GetType() != JSON_TYPE_OBJECT) return E_INVALID_ARG;
    object = static_cast<JsonObject*>(root.get());
    return E_SUCCESS;
}

result StreamRecordReader::ParseKindObject(const ByteBuffer& message, const char* kind,
                                           std::unique_ptr<IJsonValue>& root, JsonObject*& value)
{
    value = nullptr;
    JsonObject* top = nullptr;
    const result r = ParseObject(message, root, top);
    if (r != E_SUCCESS) return r;
    return ReadObject(*top, kind, value);
}

result StreamRecordReader::ParseKindArray(const ByteBuffer& message, const char* kind,
                                          std::unique_ptr<IJsonValue>& root, JsonArray*& value)
{
    value = nullptr;
    JsonObject* top = nullptr;
    const result r = ParseObject(message, root, top);
    if (r != E_SUCCESS) return r;
    return Lookup(*top, kind, value);
}

result StreamRecordReader::ReadString(const JsonObject& object, const char* key, String& out)
{
    JsonString* value = nullptr;
    const result r = Lookup(object, key, value);
    if (r != E_SUCCESS) return r;
    out = *value;
    return E_SUCCESS;
}

result StreamRecordReader::ReadInt(const JsonObject& object, const char* key, int& out)
{
    JsonNumber* value = nullptr;
    const result r = Lookup(object, key, value);
    if (r != E_SUCCESS) return r;
    if (!value->IsIntegral()) return E_INVALID_ARG;
    const long long number = value->ToLongLong();
    // Compared as long long before the cast, so 3000000000 gives E_INVALID_ARG instead of a
    // wrapped int.
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
        return E_INVALID_ARG;
    }
    out = static_cast<int>(number);
    return E_SUCCESS;
}

result StreamRecordReader::ReadDouble(const JsonObject& object, const char* key, double& out)
{
    JsonNumber* value = nullptr;
    const result r = Lookup(object, key, value);
    if (r != E_SUCCESS) return r;
    out = value->ToDouble();
    return E_SUCCESS;
}

result StreamRecordReader::ReadBool(const JsonObject& object, const char* key, bool& out)
{
    JsonBool* value = nullptr;
    const result r = Lookup(object, key, value);
    if (r != E_SUCCESS) return r;
    out = value->ToBool();
    return E_SUCCESS;
}

result StreamRecordReader::ReadObject(const JsonObject& object, const char* key, JsonObject*& out)
{
    return Lookup(object, key, out);
}

result StreamRecordReader::ReadTokenNumber(const JsonObject& object, const char* key, String& out)
{
    // Fetched by its base type, so the type test below must come before the cast to JsonNumber.
    IJsonValue* value = nullptr;
    const result r = Lookup(object, key, value);
    if (r != E_SUCCESS) return r;
    if (value->GetType() != JSON_TYPE_NUMBER) return E_INVALID_ARG;
    const auto* number = static_cast<const JsonNumber*>(value);
    if (!number->IsIntegral() || number->ToLongLong() < 0) return E_INVALID_ARG;
    out = String(std::to_string(number->ToLongLong()));
    return E_SUCCESS;
}

result StreamRecordReader::ReadTime(const JsonObject& object, const char* key, bool local, DateTime& out)
{
    JsonNumber* value = nullptr;
    const result r = Lookup(object, key, value);
    if (r != E_SUCCESS) return r;
    long long seconds = 0;
    if (value->IsIntegral()) {
        seconds = value->ToLongLong();
    } else {
        // Truncation goes toward zero, so -1.5 becomes -1. The negated test below also catches
        // NaN, and its bound keeps the cast to long long defined.
        const double d = std::trunc(value->ToDouble());
        // Beyond any representable date; DateTime refuses it below as out of range.
        if (!(std::fabs(d) < 1e15)) return E_OUT_OF_RANGE;
        seconds = static_cast<long long>(d);
    }
    return TimeFromSeconds(seconds, local, out);
}

result StreamRecordReader::TimeFromSeconds(long long seconds, bool local, DateTime& out)
{
    constexpr long long LIMIT_SECONDS = 400000000000LL;  // far beyond year 9999 either way
    // Checked before the offset is added, so the sum cannot overflow.
    if (seconds > LIMIT_SECONDS || seconds < -LIMIT_SECONDS) return E_OUT_OF_RANGE;
    DateTime value;
    result r = value.SetValue(1970, 1, 1, 0, 0, 0);
    if (r != E_SUCCESS) return r;
    // With an offset of 3600, seconds 0 gives 1970-01-01 01:00:00.
    const long long shifted = local ? seconds + LocalOffsetSeconds(seconds) : seconds;
    r = value.AddSeconds(shifted);
    if (r != E_SUCCESS) return r;
    out = value;
    return E_SUCCESS;
}

long long StreamRecordReader::LocalOffsetSeconds(long long utcSeconds)
{
    const pal::system::DeviceModel& device = pal::system::DeviceModel::GetInstance();
    if (device.HasTimeZone()) {
        // The device values are in minutes: a raw offset of 60 plus savings of 60 gives 7200
        // seconds.
        return (static_cast<long long>(device.GetRawOffset()) + device.GetDstSavings()) * 60;
    }
    const std::time_t t = static_cast<std::time_t>(utcSeconds);
    std::tm parts {};
    // localtime_r fails when the year does not fit its int field, and the time then stays in UTC.
    // tm_gmtoff is already in seconds, positive east of UTC.
    if (localtime_r(&t, &parts) == nullptr) return 0;
    return parts.tm_gmtoff;
}
