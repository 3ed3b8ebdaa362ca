/*
 * Keeps text as UTF-16 code units in m_text and converts at the edges: UTF-8 and wide input are
 * decoded on the way in, and ToStdString encodes on the way out. Indexes count code units, so a
 * character above U+FFFF takes two positions. Methods that take an index check it before they
 * touch the text. Case mapping and comparison without case go through QString. FormatList walks a
 * printf-like format and gives each conversion to RenderArg, which uses snprintf for numbers and
 * pads or cuts text itself.
 */
#include "pal/base/String.h"

#include <QString>

#include <cmath>
#include <cstdio>

namespace pal::base {

namespace {

// Decoding has no failure result: malformed input becomes U+FFFD and reading goes on behind it.
void AppendUtf8(std::u16string& out, std::string_view in)
{
    std::size_t i = 0;
    while (i < in.size()) {
        const unsigned char c = static_cast<unsigned char>(in[i]);
        // A zero byte ends the text even when the view goes on, so a view over a larger buffer
        // yields only the part before its terminator.
        if (c == 0) break;
        char32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
        } else {
            // This is a continuation byte without a lead, or a byte of 0xF8 and above, which
            // starts no sequence. It costs one replacement and one byte.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        if (len > 1) {
            if (i + len > in.size()) {
                // A sequence cut short by the end: one replacement for its lead and continuation bytes,
                // and whatever follows them is read again.
                std::size_t k = i + 1;
                while (k < in.size() && (static_cast<unsigned char>(in[k]) & 0xC0) == 0x80) ++k;
                out.push_back(0xFFFD);
                i = k;
                continue;
            }
            // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for
            // three, 0x07 for four. For E2 82 AC cp starts as 2, becomes 0x82 and ends as 0x20AC.
            cp = c & (0x7F >> len);
            bool ok = true;
            for (std::size_t k = 1; k < len; ++k) {
                const unsigned char cc = static_cast<unsigned char>(in[i + k]);
                if ((cc & 0xC0) != 0x80) { ok = false; break; }
                cp = (cp << 6) | (cc & 0x3F);
            }
            // Smallest code point that needs each length, indexed by len. It rejects overlong
            // forms: C0 80 decodes to 0, which is below 0x80, so it is not taken as a character.
            static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
            if (!ok || cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
                out.push_back(0xFFFD);
                // Only the lead byte is consumed, so a valid character that interrupts a sequence
                // is kept: E2 41 42 gives U+FFFD, 'A', 'B'.
                ++i;
                continue;
            }
        }
        if (cp >= 0x10000) {
            // Splits the 20 bits left after the subtraction into a surrogate pair. U+1F600 leaves
            // 0xF600, whose upper ten bits are 0x3D and lower ten 0x200, giving D83D DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
}

// Surrogate values and values past U+10FFFF become U+FFFD, so no lone surrogate enters the text
// this way.
void AppendCodePoint(std::u16string& out, char32_t cp)
{
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

// Both directions pass the size along, so zero units inside the text survive the trip.
QString ToQ(const std::u16string& s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }
std::u16string FromQ(const QString& s) { return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), s.size()); }

// Only these four characters count as blanks for Trim; others, such as the no-break space U+00A0,
// stay.
bool IsTrimmed(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Widens char by char, so the input must be plain ASCII, as the numbers written by snprintf and
// std::to_string are.
std::u16string Ascii(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Renders one conversion of a format. flags holds the flags, width and precision, conv the letter.
std::u16string RenderArg(const std::string& flags, char conv, const detail::FormatArg& a)
{
    using K = detail::FormatArg::Kind;
    // snprintf gets this size as its limit, so a number formatted to more than 511 characters
    // comes out cut.
    char buf[512];
    // Rebuilds the conversion from the kind stored in the argument, not from the length modifiers
    // in the format. That way the value given to snprintf has the type its conversion expects; a
    // Double under %d, for instance, is printed with %g.
    auto numeric = [&](char letter) -> std::u16string {
        std::string f = "%" + flags;
        switch (a.kind) {
        case K::Signed:
        case K::Char:
            if (letter == 'u' || letter == 'x' || letter == 'X' || letter == 'o') {
                f += "ll";
                f += letter;
                unsigned long long v = static_cast<unsigned long long>(a.i);
                // A negative value was widened with its sign, so the extra high bits are masked
                // off again. A two-byte -1 under %x prints ffff instead of sixteen f's.
                if (a.bytes < 8) v &= (1ULL << (8u * a.bytes)) - 1u;
                std::snprintf(buf, sizeof buf, f.c_str(), v);
            } else {
                f += "lld";
                std::snprintf(buf, sizeof buf, f.c_str(), a.i);
            }
            return Ascii(buf);
        case K::Pointer:
        case K::Unsigned:
            f += "ll";
            // An unsigned value under %d or %i is printed with %llu, so a large one does not show
            // up as negative.
            f += (letter == 'd' || letter == 'i') ? 'u' : letter;
            std::snprintf(buf, sizeof buf, f.c_str(), a.u);
            return Ascii(buf);
        case K::Double:
            f += "g";
            std::snprintf(buf, sizeof buf, f.c_str(), a.d);
            return Ascii(buf);
        case K::Text:
            return a.text;
        }
        return {};
    };
    switch (conv) {
    case 'd': case 'i': case 'u': case 'x': case 'X': case 'o':
        return numeric(conv);
    case 'f': case 'g': case 'e': case 'G': case 'E': {
        if (a.kind == K::Text) return a.text;
        // Integers are converted to double first, because passing an integer to a floating-point
        // conversion of snprintf is undefined.
        double v = a.kind == K::Double ? a.d : (a.kind == K::Unsigned || a.kind == K::Pointer) ? static_cast<double>(a.u) : static_cast<double>(a.i);
        std::string f = "%" + flags + conv;
        std::snprintf(buf, sizeof buf, f.c_str(), v);
        return Ascii(buf);
    }
    case 'p':
        if (a.kind == K::Text) return a.text;
        std::snprintf(buf, sizeof buf, "0x%llx", a.kind == K::Signed ? static_cast<unsigned long long>(a.i) : a.u);
        return Ascii(buf);
    case 'c':
        if (a.kind == K::Text) return a.text;
        if (a.kind == K::Char || a.kind == K::Signed) {
            std::u16string r;
            // The number is taken as a code point, so one argument can add two UTF-16 units.
            AppendCodePoint(r, static_cast<char32_t>(a.i));
            return r;
        }
        return numeric('d');
    case 's': case 'S': {
        if (a.kind != K::Text) return numeric('d');
        std::u16string t = a.text;
        // Precision limits the characters printed, width pads on the left (or right with '-').
        std::size_t dot = flags.find('.');
        if (dot != std::string::npos) {
            int prec = std::atoi(flags.c_str() + dot + 1);
            if (prec >= 0 && static_cast<std::size_t>(prec) < t.size()) t.resize(prec);
        }
        bool left = flags.find('-') != std::string::npos;
        std::string w;
        // Collects the digits before the dot only. Flags "-8.3" give width 8 and precision 3, so
        // "abcdef" becomes "abc" followed by five spaces. Both are counted in UTF-16 units.
        for (char ch : flags.substr(0, dot)) if (ch >= '0' && ch <= '9') w += ch;
        std::size_t width = w.empty() ? 0 : static_cast<std::size_t>(std::atoi(w.c_str()));
        if (t.size() < width) {
            std::u16string pad(width - t.size(), u' ');
            t = left ? t + pad : pad + t;
        }
        return t;
    }
    default:
        // An unknown letter prints nothing, yet FormatList still counts its argument as used.
        return {};
    }
}

}  // namespace

String::String(const char* utf8)
{
    // A null pointer gives an empty string, as it does in the other pointer constructors.
    if (utf8) AppendUtf8(m_text, std::string_view(utf8));
}

String::String(std::string_view utf8) { AppendUtf8(m_text, utf8); }

String::String(const wchar_t* wide)
{
    if (!wide) return;
    // Each wide character is taken as one whole code point.
    for (; *wide; ++wide) AppendCodePoint(m_text, static_cast<char32_t>(*wide));
}

String::String(const char16_t* text)
{
    if (text) m_text = text;
}

String::String(const char16_t* text, int length)
{
    // The text is taken by count, so it needs no terminator and may contain zero units. A zero or
    // negative length gives an empty string.
    if (text && length > 0) m_text.assign(text, static_cast<std::size_t>(length));
}

String::String(wchar_t ch) { AppendCodePoint(m_text, static_cast<char32_t>(ch)); }
// The unit is stored as it is, surrogates included, unlike in the wchar_t constructor.
String::String(char16_t ch) { m_text.push_back(ch); }

result String::Append(const String& text) { m_text += text.m_text; return E_SUCCESS; }
result String::Append(wchar_t ch) { AppendCodePoint(m_text, static_cast<char32_t>(ch)); return E_SUCCESS; }
result String::Append(char16_t ch) { m_text.push_back(ch); return E_SUCCESS; }
// The cast stops a char above 0x7F from being sign-extended: byte 0xE9 is stored as U+00E9, not
// U+FFE9. Each char is a character of its own here and is not decoded as UTF-8.
result String::Append(char ch) { m_text.push_back(static_cast<unsigned char>(ch)); return E_SUCCESS; }
result String::Append(int value) { return Append(static_cast<long long>(value)); }
result String::Append(long value) { return Append(static_cast<long long>(value)); }
result String::Append(long long value) { m_text += Ascii(std::to_string(value)); return E_SUCCESS; }
result String::Append(unsigned int value) { return Append(static_cast<unsigned long long>(value)); }
result String::Append(unsigned long value) { return Append(static_cast<unsigned long long>(value)); }
result String::Append(unsigned long long value) { m_text += Ascii(std::to_string(value)); return E_SUCCESS; }

result String::Append(double value)
{
    char buf[64];
    // %g keeps six significant digits and switches to an exponent for large values: 1234567.0 is
    // appended as 1.23457e+06.
    std::snprintf(buf, sizeof buf, "%g", value);
    m_text += Ascii(buf);
    return E_SUCCESS;
}

result String::Insert(const String& text, int index)
{
    // An index equal to the length is allowed and appends.
    if (index < 0 || index > GetLength()) return E_OUT_OF_RANGE;
    m_text.insert(static_cast<std::size_t>(index), text.m_text);
    return E_SUCCESS;
}

result String::Insert(wchar_t ch, int index) { return Insert(String(ch), index); }
result String::Insert(char16_t ch, int index) { return Insert(String(ch), index); }

result String::Remove(int startIndex, int length)
{
    // The length is compared with what remains after startIndex; adding the two instead could
    // overflow int.
    if (startIndex < 0 || length < 0 || startIndex > GetLength() || length > GetLength() - startIndex)
        return E_OUT_OF_RANGE;
    m_text.erase(static_cast<std::size_t>(startIndex), static_cast<std::size_t>(length));
    return E_SUCCESS;
}

result String::Replace(const String& original, const String& replacement)
{
    // Starting at 0 covers the whole text.
    return Replace(original, replacement, 0);
}

result String::Replace(const String& original, const String& replacement, int startIndex)
{
    // An empty original would match at every position, and the loop below would never end.
    if (original.IsEmpty()) return E_INVALID_ARG;
    if (startIndex < 0 || startIndex > GetLength()) return E_OUT_OF_RANGE;
    std::size_t pos = static_cast<std::size_t>(startIndex);
    while ((pos = m_text.find(original.m_text, pos)) != std::u16string::npos) {
        m_text.replace(pos, original.m_text.size(), replacement.m_text);
        // Steps over the inserted text, so a replacement that contains the original is not matched
        // again: replacing "a" by "aa" in "aba" gives "aabaa".
        pos += replacement.m_text.size();
    }
    return E_SUCCESS;
}

result String::Replace(wchar_t original, wchar_t replacement)
{
    // Going through String lets a character above U+FFFF be searched for and replaced as its two
    // units.
    return Replace(String(original), String(replacement));
}

result String::SetCharAt(wchar_t ch, int index)
{
    // The index must name an existing unit; unlike Insert, the position just behind the end is
    // refused.
    if (index < 0 || index >= GetLength()) return E_OUT_OF_RANGE;
    m_text[static_cast<std::size_t>(index)] = static_cast<char16_t>(ch);
    return E_SUCCESS;
}

result String::Reverse()
{
    m_text.assign(m_text.rbegin(), m_text.rend());
    return E_SUCCESS;
}

void String::Trim()
{
    // Narrows the range [b, e) from both ends. In text of nothing but blanks b reaches e, the
    // second loop does not run, and the result is empty.
    std::size_t b = 0;
    std::size_t e = m_text.size();
    while (b < e && IsTrimmed(m_text[b])) ++b;
    while (e > b && IsTrimmed(m_text[e - 1])) --e;
    m_text = m_text.substr(b, e - b);
}

// Case mapping can change the length, as "ß" becomes "SS" in upper case, so indexes taken before
// the call may no longer fit.
void String::ToLowerCase() { m_text = FromQ(ToQ(m_text).toLower()); }
void String::ToUpperCase() { m_text = FromQ(ToQ(m_text).toUpper()); }

result String::ToLower(String& out) const
{
    out = *this;
    out.ToLowerCase();
    return E_SUCCESS;
}

result String::ToUpper(String& out) const
{
    out = *this;
    out.ToUpperCase();
    return E_SUCCESS;
}

result String::GetCharAt(int index, wchar_t& ch) const
{
    // ch keeps its old value when the index is refused.
    if (index < 0 || index >= GetLength()) return E_OUT_OF_RANGE;
    ch = static_cast<wchar_t>(m_text[static_cast<std::size_t>(index)]);
    return E_SUCCESS;
}

result String::GetCharAt(int index, char16_t& ch) const
{
    if (index < 0 || index >= GetLength()) return E_OUT_OF_RANGE;
    ch = m_text[static_cast<std::size_t>(index)];
    return E_SUCCESS;
}

char16_t String::operator[](int index) const
{
    // Yields 0 instead of an error, so a caller cannot tell a bad index from a zero unit in the
    // text.
    if (index < 0 || index >= GetLength()) return 0;
    return m_text[static_cast<std::size_t>(index)];
}

result String::SubString(int startIndex, String& out) const
{
    // startIndex may equal the length, which gives an empty result.
    if (startIndex < 0 || startIndex > GetLength()) return E_OUT_OF_RANGE;
    out.m_text = m_text.substr(static_cast<std::size_t>(startIndex));
    return E_SUCCESS;
}

result String::SubString(int startIndex, int length, String& out) const
{
    if (startIndex < 0 || length < 0 || startIndex > GetLength() || length > GetLength() - startIndex)
        return E_OUT_OF_RANGE;
    out.m_text = m_text.substr(static_cast<std::size_t>(startIndex), static_cast<std::size_t>(length));
    return E_SUCCESS;
}

// When nothing is found, indexOf is left as it was, so the result must be checked first. An empty
// text is found at startIndex itself.
result String::IndexOf(const String& text, int startIndex, int& indexOf) const
{
    if (startIndex < 0 || startIndex > GetLength()) return E_OUT_OF_RANGE;
    const std::size_t p = m_text.find(text.m_text, static_cast<std::size_t>(startIndex));
    if (p == std::u16string::npos) return E_OBJ_NOT_FOUND;
    indexOf = static_cast<int>(p);
    return E_SUCCESS;
}

result String::IndexOf(wchar_t ch, int startIndex, int& indexOf) const
{
    return IndexOf(String(ch), startIndex, indexOf);
}

// startIndex is the last position at which a match may begin. In "abcabc", searching "abc" from 2
// finds 0, and from 3 finds 3.
result String::LastIndexOf(const String& text, int startIndex, int& indexOf) const
{
    if (startIndex < 0 || startIndex > GetLength()) return E_OUT_OF_RANGE;
    const std::size_t p = m_text.rfind(text.m_text, static_cast<std::size_t>(startIndex));
    if (p == std::u16string::npos) return E_OBJ_NOT_FOUND;
    indexOf = static_cast<int>(p);
    return E_SUCCESS;
}

result String::LastIndexOf(wchar_t ch, int startIndex, int& indexOf) const
{
    return LastIndexOf(String(ch), startIndex, indexOf);
}

bool String::StartsWith(const String& text, int startIndex) const
{
    if (startIndex < 0 || startIndex > GetLength()) return false;
    // compare shortens the range to what is left of the string, so a text longer than that is
    // simply unequal.
    return m_text.compare(static_cast<std::size_t>(startIndex), text.m_text.size(), text.m_text) == 0;
}

bool String::EndsWith(const String& text) const
{
    // The size test must come first: the subtraction is unsigned and would wrap for a longer text.
    return m_text.size() >= text.m_text.size() &&
           m_text.compare(m_text.size() - text.m_text.size(), text.m_text.size(), text.m_text) == 0;
}

bool String::Contains(const String& text) const { return m_text.find(text.m_text) != std::u16string::npos; }

bool String::Equals(const String& other, bool caseSensitive) const
{
    if (caseSensitive) return m_text == other.m_text;
    // Qt folds the case of letters beyond ASCII too, which a comparison of plain units could not
    // do.
    return ToQ(m_text).compare(ToQ(other.m_text), Qt::CaseInsensitive) == 0;
}

bool String::Equals(const Object& other) const
{
    const auto* s = dynamic_cast<const String*>(&other);
    // An object of another type is unequal, and the comparison is case-sensitive, in line with
    // GetHashCode.
    return s && s->m_text == m_text;
}

// Orders by the value of the code units, not by language: 'Z' comes before 'a', and characters
// above U+FFFF come before U+E000 to U+FFFF, because their surrogates are smaller.
int String::CompareTo(const String& other) const { return m_text.compare(other.m_text); }

int String::GetHashCode() const
{
    // Unsigned, so that overflow wraps in a defined way. "ab" gives 97 * 31 + 98 = 3105.
    unsigned int h = 0;
    for (char16_t c : m_text) h = h * 31u + c;
    return static_cast<int>(h);
}

result String::EnsureCapacity(int capacity)
{
    if (capacity < 0) return E_INVALID_ARG;
    m_text.reserve(static_cast<std::size_t>(capacity));
    return E_SUCCESS;
}

std::string String::ToStdString() const
{
    std::string out;
    out.reserve(m_text.size());
    for (std::size_t i = 0; i < m_text.size(); ++i) {
        char32_t cp = m_text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < m_text.size() && m_text[i + 1] >= 0xDC00 && m_text[i + 1] <= 0xDFFF) {
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (m_text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // A surrogate without its partner has no UTF-8 form, so it is replaced to keep the
            // output valid.
            cp = 0xFFFD;
        }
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
    return out;
}

// Replaces this string with the formatted text. Arguments are used up in order; a conversion
// without an argument prints nothing, and surplus arguments are ignored. A negative maxLength
// means no limit.
result String::FormatList(int maxLength, const String& format, const std::vector<detail::FormatArg>& args)
{
    // The result is built aside and stored last, so format may be this very string.
    std::u16string out;
    const std::u16string& f = format.m_text;
    std::size_t next = 0;
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (f[i] != u'%') {
            out.push_back(f[i]);
            continue;
        }
        if (i + 1 < f.size() && f[i + 1] == u'%') {
            out.push_back(u'%');
            ++i;
            continue;
        }
        // flags, width, precision, then length modifiers, then the conversion letter
        std::size_t j = i + 1;
        std::string flags;
        while (j < f.size() && (f[j] == u'-' || f[j] == u'+' || f[j] == u' ' || f[j] == u'#' || f[j] == u'0' ||
                                (f[j] >= u'1' && f[j] <= u'9') || f[j] == u'.')) {
            flags.push_back(static_cast<char>(f[j]));
            ++j;
        }
        // Length modifiers are dropped, because RenderArg goes by the argument's own type: %lld
        // and %d print the same.
        while (j < f.size() && (f[j] == u'l' || f[j] == u'h' || f[j] == u'L' || f[j] == u'z' || f[j] == u'j' || f[j] == u't'))
            ++j;
        // The format ends inside a conversion; the unfinished piece is left out.
        if (j >= f.size()) break;
        const char16_t conv = f[j];
        i = j;
        // RenderArg takes a plain char, so a letter outside ASCII is dropped here without using up
        // an argument.
        if (conv > 0x7F) continue;
        if (next < args.size()) {
            out += RenderArg(flags, static_cast<char>(conv), args[next]);
        }
        // Advances even when nothing was printed, which keeps later conversions on their own
        // arguments: "%k %d" with 1 and 2 prints " 2".
        ++next;
    }
    if (maxLength >= 0 && out.size() > static_cast<std::size_t>(maxLength)) out.resize(static_cast<std::size_t>(maxLength));
    m_text = std::move(out);
    return E_SUCCESS;
}

}  // namespace pal::base
