/*
 * Turns the JSON reply into two vectors of number pairs. Construct parses the bytes, checks that
 * the root is an object and runs ReadPairs once for each array. A missing or broken array does not
 * fail the call, so callers tell a usable reply by HasNumberLists rather than by the result.
 */
#include "home/ShareAddrbookReplyBody.h"

#include <memory>

#include "pal/web/json/JsonArray.h"
#include "pal/web/json/JsonObject.h"
#include "pal/web/json/JsonParser.h"
#include "pal/web/json/JsonString.h"

using Osp::Base::String;
using namespace Osp::Web::Json;

namespace {

const String KEY_REGISTERED(L"registered_numbers");
const String KEY_NOT_REGISTERED(L"not_registered_numbers");
const String KEY_ORIGINAL(L"original_number");
const String KEY_CANONIZED(L"canonized_number");

// Reads the pairs of one array in order; a pair missing either string ends it with that failure.
[[nodiscard]] result ReadPairs(const JsonObject& root, const String& key,
                               std::vector<ShareAddrbookReplyBody::PairedNumber>& out, bool& present)
{
    JsonArray* array = nullptr;
    result r = root.GetValue(&key, array);
    // Set before the elements are read, so an empty array, or one that breaks off at its first
    // pair, still counts as present.
    present = !IsFailed(r);
    if (IsFailed(r)) {
        return r;
    }
    for (int i = 0; i < array->GetCount(); ++i) {
        JsonObject* element = nullptr;
        JsonString* original = nullptr;
        JsonString* canonized = nullptr;
        r = array->GetAt(i, element);
        if (!IsFailed(r)) {
            r = element->GetValue(&KEY_ORIGINAL, original);
        }
        if (!IsFailed(r)) {
            r = element->GetValue(&KEY_CANONIZED, canonized);
        }
        if (IsFailed(r)) {
            return r;
        }
        // The strings are copied out because the parsed value they belong to is gone once
        // Construct returns. If the second of three pairs lacks a string, out holds just the first
        // and the third is not looked at.
        out.push_back({*original, *canonized});
    }
    return E_SUCCESS;
}

}  // namespace

result ShareAddrbookReplyBody::Construct(const Osp::Base::ByteBuffer& bytes)
{
    // Resetting first keeps an earlier reply's pairs out of a reused object, even when parsing
    // fails.
    m_registered.clear();
    m_notRegistered.clear();
    m_hasNumberLists = false;
    std::unique_ptr<IJsonValue> value(JsonParser::ParseN(bytes));
    if (!value) {
        const result r = GetLastResult();
        // A null value must not be reported as success, so a last result that shows no failure is
        // replaced by E_PARSING_FAILED.
        return IsFailed(r) ? r : E_PARSING_FAILED;
    }
    if (value->GetType() != JSON_TYPE_OBJECT) {
        return E_SUCCESS;  // parsed, but no lists in it
    }
    // The type check above is what makes this downcast valid.
    const auto& root = static_cast<const JsonObject&>(*value);
    bool registered = false;
    bool notRegistered = false;
    (void)ReadPairs(root, KEY_REGISTERED, m_registered, registered);
    (void)ReadPairs(root, KEY_NOT_REGISTERED, m_notRegistered, notRegistered);
    m_hasNumberLists = registered || notRegistered;
    return E_SUCCESS;
}
