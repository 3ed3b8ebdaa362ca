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

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

void AppendEscapedUnit(std::string& out, unsigned unit)
{
    static const char* digits = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out.push_back(digits[(unit >> shift) & 0xF]);
}

void WriteString(std::string& out, const std::u16string& text)
{
    out.push_back('"');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        switch (c) {
        case u'"': out += "\\\""; continue;
        case u'\\': out += "\\\\"; continue;
        case u'\b': out += "\\b"; continue;
        case u'\f': out += "\\f"; continue;
        case u'\n': out += "\\n"; continue;
        case u'\r': out += "\\r"; continue;
        case u'\t': out += "\\t"; continue;
        default: break;
        }
        if (c < 0x20) {
            AppendEscapedUnit(out, c);
        } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                   text[i + 1] <= 0xDFFF) {
            const char32_t cp = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            AppendUtf8(out, cp);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A lone surrogate has no UTF-8 form; the escape keeps it.
            AppendEscapedUnit(out, c);
        } else {
            AppendUtf8(out, c);
        }
    }
    out.push_back('"');
}

[[nodiscard]] result WriteValue(std::string& out, const IJsonValue* value)
{
    if (value == nullptr) return E_INVALID_ARG;
    switch (value->GetType()) {
    case JSON_TYPE_STRING:
        WriteString(out, static_cast<const JsonString*>(value)->ToU16());
        return E_SUCCESS;
    case JSON_TYPE_NUMBER: {
        const auto* n = static_cast<const JsonNumber*>(value);
        if (!n->IsIntegral() && !std::isfinite(n->ToDouble())) return E_INVALID_ARG;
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
