/*
 * Writes a tree of JSON values as compact UTF-8 text. WriteValue appends to one shared string and
 * calls itself for array items and object members, with WriteString escaping both keys and string
 * values. Compose builds the text in a local string and fills the caller's buffer only when the
 * whole tree was written, so a failed value leaves no partial output there.
 */
#include "pal/web/json/JsonWriter.h"

#include <cmath>
#include <new>
#include <string>

#include "pal/web/json/JsonArray.h"
#include "pal/web/json/JsonBool.h"
#include "pal/web/json/JsonNumber.h"
#include "pal/web/json/JsonObject.h"
#include "pal/web/json/JsonString.h"

namespace pal::web::json {

using pal::base::String;

namespace {

// Takes one UTF-16 unit, four bits at a time from the top: 0x1f gives the digits 0, 0, 1, f after
// the prefix.
void AppendEscapedUnit(std::string& out, unsigned unit)
{
    static const char* digits = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out.push_back(digits[(unit >> shift) & 0xF]);
}

// Runs of plain characters go through String's UTF-8 conversion; quotes, backslashes, control
// characters and lone surrogates (which have no UTF-8 form) are escaped.
void WriteString(std::string& out, const std::u16string& text)
{
    // Collects plain characters so that they are converted together. It must be flushed before
    // each escape, or the escape would overtake the text in front of it.
    std::u16string run;
    auto flush = [&] {
        if (!run.empty()) out += String(run).ToStdString();
        run.clear();
    };
    out.push_back('"');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const char* escape = nullptr;
        switch (c) {
        case u'"': escape = "\\\""; break;
        case u'\\': escape = "\\\\"; break;
        case u'\b': escape = "\\b"; break;
        case u'\f': escape = "\\f"; break;
        case u'\n': escape = "\\n"; break;
        case u'\r': escape = "\\r"; break;
        case u'\t': escape = "\\t"; break;
        default: break;
        }
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        // A high surrogate counts as a pair only with a low one right behind it; the length test
        // keeps a high one at the very end from reading past the text.
        const bool pairStart = high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
        if (escape != nullptr) {
            flush();
            out += escape;
        } else if (c < 0x20 || (c >= 0xD800 && c <= 0xDFFF && !pairStart)) {
            flush();
            AppendEscapedUnit(out, c);
        } else if (pairStart) {
            run.push_back(c);
            // The increment skips the low half in the loop. Both halves must enter the same run,
            // since neither can be converted to UTF-8 alone.
            run.push_back(text[++i]);
        } else {
            run.push_back(c);
        }
    }
    // Text after the last escape is still waiting in run.
    flush();
    out.push_back('"');
}

// Appends to out as it goes, so on failure out ends in the middle of the text and must be thrown
// away.
[[nodiscard]] result WriteValue(std::string& out, const IJsonValue* value)
{
    if (value == nullptr) return E_INVALID_ARG;
    switch (value->GetType()) {
    case JSON_TYPE_STRING:
        WriteString(out, static_cast<const JsonString*>(value)->ToU16());
        return E_SUCCESS;
    case JSON_TYPE_NUMBER: {
        const auto* n = static_cast<const JsonNumber*>(value);
        // JSON has no notation for NaN or infinity, so the whole text is refused.
        if (!n->IsIntegral() && !std::isfinite(n->ToDouble())) return E_INVALID_ARG;
        // "-0" would read back as the integer 0: a negative zero double keeps its sign and its kind.
        if (!n->IsIntegral() && n->ToDouble() == 0.0 && std::signbit(n->ToDouble())) {
            out += "-0.0";
            return E_SUCCESS;
        }
        // An integer is printed digit for digit; a double gets the shortest text that reads back
        // as the same value.
        out += n->ToString().ToStdString();
        return E_SUCCESS;
    }
    case JSON_TYPE_BOOL:
        out += static_cast<const JsonBool*>(value)->ToBool() ? "true" : "false";
        return E_SUCCESS;
    case JSON_TYPE_NULL:
        out += "null";
        return E_SUCCESS;
    case JSON_TYPE_ARRAY: {
        const auto* array = static_cast<const JsonArray*>(value);
        out.push_back('[');
        for (int i = 0; i < array->GetCount(); ++i) {
            IJsonValue* item = nullptr;
            if (i > 0) out.push_back(',');
            const result r = array->GetAt(i, item);
            if (IsFailed(r)) return r;
            // The first failing item ends the whole write, and its code travels up unchanged
            // through the enclosing containers.
            const result w = WriteValue(out, item);
            if (IsFailed(w)) return w;
        }
        out.push_back(']');
        return E_SUCCESS;
    }
    case JSON_TYPE_OBJECT: {
        const auto* object = static_cast<const JsonObject*>(value);
        out.push_back('{');
        for (int i = 0; i < object->GetCount(); ++i) {
            const String* key = nullptr;
            IJsonValue* item = nullptr;
            if (i > 0) out.push_back(',');
            // Key and value are fetched by the same position, so they belong together and members
            // come out in the order they were added. The key stays owned by the object.
            if (IsFailed(object->GetKeyAt(i, key)) || IsFailed(object->GetValueAt(i, item))) return E_FAILURE;
            WriteString(out, key->ToU16());
            out.push_back(':');
            const result w = WriteValue(out, item);
            if (IsFailed(w)) return w;
        }
        out.push_back('}');
        return E_SUCCESS;
    }
    }
    // Reached only for a type that none of the cases handles.
    return E_INVALID_ARG;
}

}  // namespace

result JsonWriter::Compose(const IJsonValue* value, pal::base::ByteBuffer& out)
{
    try {
        std::string text;
        const result r = WriteValue(text, value);
        if (IsFailed(r)) return r;
        const int length = static_cast<int>(text.size());
        return out.Construct(reinterpret_cast<const pal::base::byte*>(text.data()), 0, length, length);
    } catch (const std::bad_alloc&) {
        return E_OUT_OF_MEMORY;
    }
}

}  // namespace pal::web::json
