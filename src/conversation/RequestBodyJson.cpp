/*
 * Collects members in a JSON object and writes them out as request body bytes. The Add methods
 * return nothing: the first failure stays in m_result, later additions are then dropped, and
 * Compose reports it without writing. AddBare adds an ordinary string and remembers its key, so
 * that Compose can blank that value's quotes once the text exists.
 */
#include "conversation/RequestBodyJson.h"

#include <string_view>

#include "pal/web/json/JsonNumber.h"
#include "pal/web/json/JsonObject.h"
#include "pal/web/json/JsonString.h"
#include "pal/web/json/JsonWriter.h"

using Osp::Base::ByteBuffer;
using Osp::Base::String;
using namespace Osp::Web::Json;

namespace {

// The quotes around the value of the first member `"key":"..."`. The writer escapes every quote
// inside strings, so `"key":"` can only be the member itself.
[[nodiscard]] result UnquoteMember(ByteBuffer& body, const std::string& key)
{
    if (body.GetPointer() == nullptr) {
        return E_OBJ_NOT_FOUND;
    }
    const std::string pattern = "\"" + key + "\":\"";
    const std::string_view text(reinterpret_cast<const char*>(body.GetPointer()),
                                static_cast<std::size_t>(body.GetLimit()));
    const std::size_t start = text.find(pattern);
    if (start == std::string_view::npos) {
        return E_OBJ_NOT_FOUND;
    }
    // The pattern ends with the opening quote, hence the minus 1. In {"seq":"7"} the pattern
    // starts at 1 and is 7 long, so open is 7 and close is 9, giving {"seq": 7 }.
    const std::size_t open = start + pattern.size() - 1;
    // The next quote must be the closing one, because AddBare refuses values holding a quote or a
    // backslash.
    const std::size_t close = text.find('"', open + 1);
    if (close == std::string_view::npos) {
        return E_OBJ_NOT_FOUND;
    }
    body.GetPointer()[open] = ' ';
    body.GetPointer()[close] = ' ';
    return E_SUCCESS;
}

}  // namespace

RequestBodyJson::RequestBodyJson() : m_object(std::make_unique<JsonObject>())
{
    m_result = m_object->Construct();
}

RequestBodyJson::~RequestBodyJson() = default;

void RequestBodyJson::Add(const wchar_t* key, IJsonValue* value)
{
    // Takes ownership at once, so the value is freed on an earlier failure or a failed Add; it is
    // released only after m_object has accepted it.
    std::unique_ptr<IJsonValue> owned(value);
    if (IsFailed(m_result)) {
        return;
    }
    const String name(key);
    m_result = m_object->Add(&name, owned.get());
    if (!IsFailed(m_result)) {
        owned.release();
    }
}

void RequestBodyJson::AddString(const wchar_t* key, const String& value)
{
    Add(key, new JsonString(value));
}

void RequestBodyJson::AddInt(const wchar_t* key, int value)
{
    Add(key, new JsonNumber(value));
}

void RequestBodyJson::AddBare(const wchar_t* key, const String& value)
{
    for (char16_t ch : value.ToU16()) {
        if (ch == u'"' || ch == u'\\') {
            // Keeps an earlier failure if there is one; otherwise the bad value itself makes
            // Compose fail.
            m_result = IsFailed(m_result) ? m_result : E_INVALID_ARG;
            return;
        }
    }
    AddString(key, value);
    // Recorded even if AddString failed, which does no harm: Compose returns on m_result before
    // reading the keys.
    m_bareKeys.push_back(String(key).ToStdString());
}

void RequestBodyJson::AddLocation(const wchar_t* key, const LocationObject& location)
{
    auto position = std::make_unique<JsonObject>();
    const String lon(L"lon");
    const String lat(L"lat");
    result r = position->Construct();
    for (auto [name, value] : {std::pair{&lon, location.GetLongitude()}, std::pair{&lat, location.GetLatitude()}}) {
        if (IsFailed(r)) {
            break;
        }
        auto number = std::make_unique<JsonNumber>(value);
        r = position->Add(name, number.get());
        if (!IsFailed(r)) {
            // Released only after a successful Add; on failure the number is freed here and the
            // loop stops at its next check.
            number.release();
        }
    }
    if (IsFailed(r)) {
        m_result = IsFailed(m_result) ? m_result : r;
        return;
    }
    // Add takes over the released object and frees it if it cannot be stored.
    Add(key, position.release());
}

result RequestBodyJson::Compose(ByteBuffer& out)
{
    if (IsFailed(m_result)) {
        return m_result;
    }
    result r = JsonWriter::Compose(m_object.get(), out);
    for (const std::string& key : m_bareKeys) {
        if (IsFailed(r)) {
            break;
        }
        // Blanking quotes in place leaves the limit correct, so several bare members can be
        // handled one after another.
        r = UnquoteMember(out, key);
    }
    return r;
}
