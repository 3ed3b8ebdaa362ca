/*
 * Turns a byte buffer into a tree of JSON values in one forward pass. ParseN runs a Reader whose
 * cursor m_p moves towards m_end; ParseValue picks a method by the first byte, and objects and
 * arrays call it again for their contents. Half-built values sit in unique_ptr, so a syntax error
 * or an exception frees them on the way out. The finished tree is released to the caller, and the
 * reason for a null goes into the last result.
 */
#include "pal/web/json/JsonParser.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <new>
#include <string>

#include "pal/web/json/JsonArray.h"
#include "pal/web/json/JsonBool.h"
#include "pal/web/json/JsonNull.h"
#include "pal/web/json/JsonNumber.h"
#include "pal/web/json/JsonObject.h"
#include "pal/web/json/JsonString.h"

namespace pal::web::json {

using pal::base::String;

namespace {

constexpr char16_t REPLACEMENT_CHARACTER = 0xFFFD;

// Recursive descent over the raw bytes. Every Parse... returns null on a syntax error; the
// caller owns what it returns.
class Reader {
public:
    // The bytes are not copied, so the buffer must outlive the Reader. m_end is one past the last
    // byte and is never read.
    Reader(const unsigned char* data, std::size_t length) : m_p(data), m_end(data + length) {}

    std::unique_ptr<IJsonValue> ParseDocument()
    {
        SkipUtf8Bom();
        SkipBlanks();
        std::unique_ptr<IJsonValue> value = ParseValue(0);
        // A null must end the parse here, since the cursor may have stopped anywhere inside the
        // broken value.
        if (!value) return nullptr;
        SkipBlanks();
        // Buffers filled from C strings often carry their terminating NUL.
        while (m_p < m_end && (*m_p == 0 || IsBlank(*m_p))) ++m_p;
        // Only one value is allowed: for "{} x" the cursor stops at the x and the whole document
        // is refused.
        if (m_p != m_end) return nullptr;
        return value;
    }

private:
    static bool IsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

    void SkipUtf8Bom()
    {
        // The length is tested first so that an input of one or two bytes is not read past its
        // end.
        if (m_end - m_p >= 3 && m_p[0] == 0xEF && m_p[1] == 0xBB && m_p[2] == 0xBF) m_p += 3;
    }

    void SkipBlanks()
    {
        while (m_p < m_end && IsBlank(*m_p)) ++m_p;
    }

    // Moves the cursor only on a match, so callers can try one character after another.
    bool Consume(char c)
    {
        if (m_p < m_end && *m_p == static_cast<unsigned char>(c)) {
            ++m_p;
            return true;
        }
        return false;
    }

    bool ConsumeWord(const char* word)
    {
        const unsigned char* p = m_p;
        for (; *word != '\0'; ++word, ++p) {
            if (p >= m_end || *p != static_cast<unsigned char>(*word)) return false;
        }
        // The cursor moves only after the whole word has matched. Letters that follow are left for
        // the caller: "truex" gives true here and fails at the x.
        m_p = p;
        return true;
    }

    // depth is the number of containers around this value, 0 at the top. Opening one more is
    // refused at MAX_DEPTH, which bounds the recursion and with it the stack that nested input can
    // use.
    std::unique_ptr<IJsonValue> ParseValue(int depth)
    {
        if (m_p >= m_end) return nullptr;
        switch (*m_p) {
        case '{': return depth >= JsonParser::MAX_DEPTH ? nullptr : ParseObject(depth + 1);
        case '[': return depth >= JsonParser::MAX_DEPTH ? nullptr : ParseArray(depth + 1);
        case '"': {
            auto s = std::make_unique<JsonString>();
            // The text is decoded straight into the new JsonString, which is dropped with its
            // partial text on failure.
            if (!ParseString(s->U16())) return nullptr;
            return s;
        }
        case 't': return ConsumeWord("true") ? std::make_unique<JsonBool>(true) : nullptr;
        case 'f': return ConsumeWord("false") ? std::make_unique<JsonBool>(false) : nullptr;
        case 'n': return ConsumeWord("null") ? std::make_unique<JsonNull>() : nullptr;
        // Any other first byte lands here, and ParseNumber refuses it unless it is a minus sign or
        // a digit.
        default: return ParseNumber();
        }
    }

    std::unique_ptr<IJsonValue> ParseObject(int depth)
    {
        ++m_p;  // '{'
        auto object = std::make_unique<JsonObject>();
        SkipBlanks();
        // The empty object is handled before the loop. Inside it a key must follow each comma, so
        // {"a":1,} fails at the brace.
        if (Consume('}')) return object;
        for (;;) {
            SkipBlanks();
            if (m_p >= m_end || *m_p != '"') return nullptr;
            String key;
            if (!ParseString(key.U16())) return nullptr;
            SkipBlanks();
            if (!Consume(':')) return nullptr;
            SkipBlanks();
            std::unique_ptr<IJsonValue> value = ParseValue(depth);
            if (!value) return nullptr;
            // For a repeated key the last value wins but the first position stays:
            // {"a":1,"b":2,"a":3} becomes a:3, b:2.
            if (object->ContainsKey(&key)) {
                if (IsFailed(object->SetValue(&key, value.get(), true))) return nullptr;
            } else if (IsFailed(object->Add(&key, value.get()))) {
                return nullptr;
            }
            // The object took the raw pointer, so the unique_ptr lets go only now. On a failure
            // above it still owns the value and frees it.
            value.release();
            SkipBlanks();
            if (Consume('}')) return object;
            if (!Consume(',')) return nullptr;
        }
    }

    std::unique_ptr<IJsonValue> ParseArray(int depth)
    {
        ++m_p;  // '['
        auto array = std::make_unique<JsonArray>();
        SkipBlanks();
        // As with objects, only a directly closed array may be empty: in [1,] the bracket after
        // the comma reaches ParseNumber and is refused.
        if (Consume(']')) return array;
        for (;;) {
            SkipBlanks();
            std::unique_ptr<IJsonValue> value = ParseValue(depth);
            if (!value || IsFailed(array->Add(value.get()))) return nullptr;
            // From here the array deletes the value; keeping it in the unique_ptr as well would
            // free it twice.
            value.release();
            SkipBlanks();
            if (Consume(']')) return array;
            if (!Consume(',')) return nullptr;
        }
    }

    std::unique_ptr<IJsonValue> ParseNumber()
    {
        // The scan below checks the JSON grammar and finds the end of the number; conversion comes
        // after, over exactly the bytes from start to m_p.
        const unsigned char* start = m_p;
        bool integral = true;
        Consume('-');
        // No digit may follow a leading zero. "012" yields 0 and leaves "12", which the caller
        // then refuses.
        if (Consume('0')) {
        } else if (m_p < m_end && IsDigit(*m_p)) {
            while (m_p < m_end && IsDigit(*m_p)) ++m_p;
        } else {
            return nullptr;
        }
        if (Consume('.')) {
            // A fraction or an exponent makes the number a double even if its value is whole, as
            // in 1.0 or 1e3.
            integral = false;
            if (m_p >= m_end || !IsDigit(*m_p)) return nullptr;
            while (m_p < m_end && IsDigit(*m_p)) ++m_p;
        }
        if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
            integral = false;
            ++m_p;
            // At most one sign is taken: in "1e+-5" the minus meets the digit test and fails.
            if (!Consume('+')) Consume('-');
            if (m_p >= m_end || !IsDigit(*m_p)) return nullptr;
            while (m_p < m_end && IsDigit(*m_p)) ++m_p;
        }
        const char* first = reinterpret_cast<const char*>(start);
        const char* last = reinterpret_cast<const char*>(m_p);
        if (integral) {
            long long v = 0;
            // from_chars takes an explicit end, so the buffer needs no terminator.
            // 9223372036854775807 still fits; 9223372036854775808 is out of range and falls
            // through to the double.
            const auto r = std::from_chars(first, last, v);
            if (r.ec == std::errc() && r.ptr == last) return std::make_unique<JsonNumber>(v);
            // Too large for 64 bits: kept as the nearest double.
        }
        double d = 0.0;
        const auto r = std::from_chars(first, last, d);
        if (r.ptr != last) return nullptr;
        if (r.ec == std::errc::result_out_of_range) {
            // Too small rounds to zero (or a subnormal); too large has no double and is refused,
            // as no writer could give it back.
            d = std::strtod(std::string(first, last).c_str(), nullptr);
            if (!std::isfinite(d)) return nullptr;
        } else if (r.ec != std::errc()) {
            return nullptr;
        }
        return std::make_unique<JsonNumber>(d);
    }

    // Reads four hex digits into one 16-bit unit: "00e9" gives 14 * 16 + 9 = 233. On a bad digit
    // the cursor has already moved, so the caller must give up or restore it.
    [[nodiscard]] bool ParseHex4(unsigned& out)
    {
        if (m_end - m_p < 4) return false;
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const unsigned char c = *m_p++;
            unsigned v;
            if (c >= '0' && c <= '9') v = c - '0';
            else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
            else return false;
            out = out * 16 + v;
        }
        return true;
    }

    static void AppendCodePoint(std::u16string& out, char32_t cp)
    {
        if (cp >= 0x10000) {
            // Splits the code point into a surrogate pair. For U+1F600 the rest is 0xF600: its
            // upper bits 0x3D give 0xD83D, its lower ten bits 0x200 give 0xDE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }

    // One UTF-8 sequence starting at a byte >= 0x80; an invalid one reads as U+FFFD and skips
    // its first byte only.
    void ReadUtf8(std::u16string& out)
    {
        const unsigned char lead = *m_p;
        int extra;
        char32_t cp;
        char32_t min;
        // The lead byte tells the length and carries the top bits. C0 and C1 could only start
        // overlong forms and F5 upwards would exceed U+10FFFF, so they fall to the last branch.
        if (lead >= 0xC2 && lead <= 0xDF) { extra = 1; cp = lead & 0x1F; min = 0x80; }
        else if (lead >= 0xE0 && lead <= 0xEF) { extra = 2; cp = lead & 0x0F; min = 0x800; }
        else if (lead >= 0xF0 && lead <= 0xF4) { extra = 3; cp = lead & 0x07; min = 0x10000; }
        else { ++m_p; out.push_back(REPLACEMENT_CHARACTER); return; }
        // The difference counts the lead byte too, so it must be greater than extra for the
        // sequence to fit.
        if (m_end - m_p <= extra) { ++m_p; out.push_back(REPLACEMENT_CHARACTER); return; }
        for (int i = 1; i <= extra; ++i) {
            const unsigned char c = m_p[i];
            // Skipping only the lead keeps the byte that broke the sequence: if it is the closing
            // quote, it still ends the string.
            if ((c & 0xC0) != 0x80) { ++m_p; out.push_back(REPLACEMENT_CHARACTER); return; }
            // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (c & 0x3F);
        }
        // min catches overlong forms, such as E0 80 80 for 0. Surrogates have no valid UTF-8 form,
        // so ED A0 80 is refused as well and ends up as three replacement characters.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            ++m_p;
            out.push_back(REPLACEMENT_CHARACTER);
            return;
        }
        m_p += extra + 1;
        AppendCodePoint(out, cp);
    }

    [[nodiscard]] bool ParseEscape(std::u16string& out)
    {
        if (m_p >= m_end) return false;
        const unsigned char c = *m_p++;
        switch (c) {
        case '"': out.push_back(u'"'); return true;
        case '\\': out.push_back(u'\\'); return true;
        case '/': out.push_back(u'/'); return true;
        case 'b': out.push_back(u'\b'); return true;
        case 'f': out.push_back(u'\f'); return true;
        case 'n': out.push_back(u'\n'); return true;
        case 'r': out.push_back(u'\r'); return true;
        case 't': out.push_back(u'\t'); return true;
        case 'u': {
            unsigned unit;
            if (!ParseHex4(unit)) return false;
            // A high surrogate followed by an escaped low one is one character; a lone surrogate
            // is kept as the code unit it names.
            if (unit >= 0xD800 && unit <= 0xDBFF && m_end - m_p >= 6 && m_p[0] == '\\' && m_p[1] == 'u') {
                const unsigned char* save = m_p;
                m_p += 2;
                unsigned low;
                if (ParseHex4(low) && low >= 0xDC00 && low <= 0xDFFF) {
                    out.push_back(static_cast<char16_t>(unit));
                    out.push_back(static_cast<char16_t>(low));
                    return true;
                }
                m_p = save;
            }
            out.push_back(static_cast<char16_t>(unit));
            return true;
        }
        default: return false;
        }
    }

    // Appends to out without clearing it, so callers pass an empty string. The cursor must stand
    // on the opening quote, and after success it is past the closing one.
    [[nodiscard]] bool ParseString(std::u16string& out)
    {
        ++m_p;  // opening quote
        while (m_p < m_end) {
            const unsigned char c = *m_p;
            if (c == '"') {
                ++m_p;
                return true;
            }
            // Raw control bytes, line breaks and tabs included, must be written as escapes in
            // JSON.
            if (c < 0x20) return false;
            if (c == '\\') {
                ++m_p;
                if (!ParseEscape(out)) return false;
            } else if (c < 0x80) {
                out.push_back(static_cast<char16_t>(c));
                ++m_p;
            } else {
                ReadUtf8(out);
            }
        }
        // The input ended before the closing quote.
        return false;
    }

    const unsigned char* m_p;
    const unsigned char* m_end;
};

}  // namespace

// The caller owns the returned tree and must delete it. A null result is explained by the last
// result: bad syntax or no memory.
IJsonValue* JsonParser::ParseN(const pal::base::ByteBuffer& buffer)
{
    try {
        const int length = buffer.GetLimit();
        const unsigned char* data = buffer.GetPointer();
        // A null pointer becomes an empty range, which fails as a syntax error like any other
        // empty input.
        Reader reader(data, data == nullptr ? 0 : static_cast<std::size_t>(length));
        std::unique_ptr<IJsonValue> value = reader.ParseDocument();
        if (!value) {
            SetLastResult(E_PARSING_FAILED);
            return nullptr;
        }
        SetLastResult(E_SUCCESS);
        return value.release();
    } catch (const std::bad_alloc&) {
        SetLastResult(E_OUT_OF_MEMORY);
        return nullptr;
    }
}

}  // namespace pal::web::json
