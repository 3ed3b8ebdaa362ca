// The JSON reader over arbitrary bytes, and the writer on whatever it accepts: a parsed value
// composes, the composed text parses again, and composing that gives the same text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "FuzzInput.h"
#include "pal/web/json/JsonArray.h"
#include "pal/web/json/JsonNumber.h"
#include "pal/web/json/JsonObject.h"
#include "pal/web/json/JsonParser.h"
#include "pal/web/json/JsonWriter.h"

using pal::base::ByteBuffer;
using pal::web::json::IJsonValue;
using pal::web::json::JsonArray;
using pal::web::json::JsonNumber;
using pal::web::json::JsonObject;
using pal::web::json::JsonParser;
using pal::web::json::JsonWriter;

namespace {

constexpr int SLACK = 16;

// Goes by the limit, not the capacity. The null test comes first, so a buffer without memory
// yields an empty string.
std::string Text(const ByteBuffer& buffer)
{
    const auto* p = reinterpret_cast<const char*>(buffer.GetPointer());
    return p == nullptr ? std::string() : std::string(p, static_cast<size_t>(buffer.GetLimit()));
}

// Whether any number in the tree satisfies the test.
bool AnyNumber(const IJsonValue* value, const std::function<bool(const JsonNumber&)>& test)
{
    // The type tag decides which static_cast is valid. Arrays and objects recurse into their items
    // and stop at the first match; any other kind gives false.
    switch (value->GetType()) {
    case pal::web::json::JSON_TYPE_NUMBER:
        return test(*static_cast<const JsonNumber*>(value));
    case pal::web::json::JSON_TYPE_ARRAY: {
        const auto* array = static_cast<const JsonArray*>(value);
        for (int i = 0; i < array->GetCount(); ++i) {
            IJsonValue* item = nullptr;
            // item starts out null and is followed only when the lookup succeeded.
            if (array->GetAt(i, item) == E_SUCCESS && AnyNumber(item, test)) return true;
        }
        return false;
    }
    case pal::web::json::JSON_TYPE_OBJECT: {
        const auto* object = static_cast<const JsonObject*>(value);
        for (int i = 0; i < object->GetCount(); ++i) {
            IJsonValue* item = nullptr;
            if (object->GetValueAt(i, item) == E_SUCCESS && AnyNumber(item, test)) return true;
        }
        return false;
    }
    default:
        return false;
    }
}

// Integral numbers pass without a conversion; for the rest, infinity and NaN both count as not
// finite.
bool IsNotFinite(const JsonNumber& n) { return !n.IsIntegral() && !std::isfinite(n.ToDouble()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::unique_ptr<IJsonValue> value(JsonParser::ParseN(FuzzInput::ToBuffer(data, size)));
    // Must be fetched before the second ParseN, which sets the last result anew.
    const result parsed = GetLastResult();
    const std::unique_ptr<IJsonValue> padded(JsonParser::ParseN(FuzzInput::ToBuffer(data, size, SLACK)));
    FuzzInput::Check((value == nullptr) == (padded == nullptr), "bytes past the limit are never read");
    // A refused input ends here: by the check above padded is null as well, so there is nothing to
    // compose.
    if (value == nullptr) {
        FuzzInput::Check(parsed == E_PARSING_FAILED, "a refusal says E_PARSING_FAILED");
        return 0;
    }
    FuzzInput::Check(parsed == E_SUCCESS, "a parsed value leaves E_SUCCESS");

    // A number beyond the double range is refused by the reader, so every number can be written.
    FuzzInput::Check(!AnyNumber(value.get(), IsNotFinite), "a parsed number is finite");
    ByteBuffer composed;
    FuzzInput::Check(JsonWriter::Compose(value.get(), composed) == E_SUCCESS, "a parsed value composes");
    // With position 0 and no slack behind the limit, Text and the second parse below both see
    // exactly the composed bytes.
    FuzzInput::Check(composed.GetLimit() == composed.GetCapacity() && composed.GetPosition() == 0,
                     "the composed buffer is exactly the text");
    ByteBuffer paddedComposed;
    FuzzInput::Check(JsonWriter::Compose(padded.get(), paddedComposed) == E_SUCCESS, "the padded value composes");
    // The two trees are compared through their composed text, so the slack may change neither the
    // structure nor a value.
    FuzzInput::Check(Text(composed) == Text(paddedComposed), "both readings give one value");

    // composed is not compared with the input, whose spacing or number spelling may differ. Only
    // from the first composed text on must each further round give the same bytes.
    const std::unique_ptr<IJsonValue> again(JsonParser::ParseN(composed));
    FuzzInput::Check(again != nullptr, "composed text parses");
    ByteBuffer recomposed;
    FuzzInput::Check(JsonWriter::Compose(again.get(), recomposed) == E_SUCCESS, "a reparsed value composes");
    FuzzInput::Check(Text(composed) == Text(recomposed), "compose, parse, compose is stable");
    return 0;
}
