#pragma once
// A string of 16-bit characters (UTF-16 code units). Built from UTF-8 text, wide literals
// (32-bit wchar_t on this platform, converted) and char16_t text. Indices are code units.
// Operations with an index out of range return E_OUT_OF_RANGE and leave the string unchanged.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "pal/base/Object.h"
#include "pal/base/Result.h"

namespace pal::base {

class String;

namespace detail {
// One argument of a formatted text, already reduced to what it is, whatever the format letter says.
struct FormatArg {
    enum class Kind { Signed, Unsigned, Double, Text, Char, Pointer };
    Kind kind = Kind::Signed;
    long long i = 0;
    unsigned long long u = 0;
    unsigned char bytes = 8;  // size of the integer given, so that %x and %u of a negative int wrap at its width
    double d = 0.0;
    std::u16string text;
};
}  // namespace detail

class String : public Object {
public:
    String() = default;
    String(const char* utf8);
    String(const wchar_t* wide);
    String(const char16_t* text);
    String(const char16_t* text, int length);
    String(wchar_t ch);
    String(char16_t ch);
    String(std::u16string text) : m_text(std::move(text)) {}
    String(std::string_view utf8);
    String(const std::string& utf8) : String(std::string_view(utf8)) {}
    String(const String&) = default;
    String(String&&) noexcept = default;
    String& operator=(const String&) = default;
    String& operator=(String&&) noexcept = default;
    String& operator=(const char* utf8) { return *this = String(utf8); }
    String& operator=(const wchar_t* wide) { return *this = String(wide); }
    ~String() override = default;

    // Editing
    result Append(const String& text);
    result Append(const char* utf8) { return Append(String(utf8)); }
    result Append(const wchar_t* wide) { return Append(String(wide)); }
    result Append(const char16_t* text) { return Append(String(text)); }
    result Append(wchar_t ch);
    result Append(char16_t ch);
    result Append(char ch);
    result Append(int value);
    result Append(long value);
    result Append(long long value);
    result Append(unsigned int value);
    result Append(unsigned long value);
    result Append(unsigned long long value);
    result Append(short value) { return Append(static_cast<int>(value)); }
    result Append(float value) { return Append(static_cast<double>(value)); }
    result Append(double value);
    result Insert(const String& text, int index);
    result Insert(wchar_t ch, int index);
    result Insert(char16_t ch, int index);
    result Remove(int startIndex, int length);
    result Replace(const String& original, const String& replacement);  // every occurrence
    result Replace(const String& original, const String& replacement, int startIndex);
    result Replace(wchar_t original, wchar_t replacement);
    result SetCharAt(wchar_t ch, int index);
    result Reverse();
    void Clear() { m_text.clear(); }
    void Trim();  // blanks, tabs, CR and LF at both ends
    void ToLowerCase();
    void ToUpperCase();
    result ToLower(String& out) const;
    result ToUpper(String& out) const;
    result ToLowerCase(String& out) const { return ToLower(out); }
    result ToUpperCase(String& out) const { return ToUpper(out); }

    // Reading
    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    const char16_t* GetPointer() const { return m_text.c_str(); }
    result GetCharAt(int index, wchar_t& ch) const;
    result GetCharAt(int index, char16_t& ch) const;
    char16_t operator[](int index) const;
    result SubString(int startIndex, String& out) const;
    result SubString(int startIndex, int length, String& out) const;
    result IndexOf(const String& text, int startIndex, int& indexOf) const;  // E_OBJ_NOT_FOUND when absent
    result IndexOf(wchar_t ch, int startIndex, int& indexOf) const;
    result LastIndexOf(const String& text, int startIndex, int& indexOf) const;  // searches backwards from startIndex
    result LastIndexOf(wchar_t ch, int startIndex, int& indexOf) const;
    bool StartsWith(const String& text, int startIndex) const;
    bool EndsWith(const String& text) const;
    bool Contains(const String& text) const;
    bool Equals(const String& other, bool caseSensitive) const;
    bool Equals(const Object& other) const override;
    int CompareTo(const String& other) const;  // < 0, 0, > 0 by code unit
    int GetHashCode() const override;

    // Capacity is managed automatically; these exist for callers written against a fixed buffer.
    int GetCapacity() const { return static_cast<int>(m_text.capacity()); }
    result EnsureCapacity(int capacity);
    result SetCapacity(int capacity) { return EnsureCapacity(capacity); }

    // Type-safe formatting: %d %i %u %ld %lld %x %X %o (flags, width, precision), %f %g %e, %c, %p, %%,
    // and %s %S %ls for text. Each argument is rendered by its real type: a number given to a text
    // conversion prints the number, text given to a number conversion prints the text. Missing
    // arguments print nothing; extra ones are ignored. The result is cut to maxLength characters.
    template <typename Fmt, typename... Args>
    result Format(int maxLength, const Fmt& format, const Args&... args)
    {
        std::vector<detail::FormatArg> list;
        list.reserve(sizeof...(Args));
        (list.push_back(MakeFormatArg(args)), ...);
        return FormatList(maxLength, String(format), list);
    }
    result FormatList(int maxLength, const String& format, const std::vector<detail::FormatArg>& args);

    // Conversions for the platform layer and tests.
    std::string ToStdString() const;  // UTF-8
    const std::u16string& ToU16() const { return m_text; }
    std::u16string& U16() { return m_text; }

    String& operator+=(const String& text) { Append(text); return *this; }
    String& operator+=(const char* text) { Append(String(text)); return *this; }
    String& operator+=(const wchar_t* text) { Append(String(text)); return *this; }
    String& operator+=(wchar_t ch) { Append(ch); return *this; }
    String& operator+=(char16_t ch) { Append(ch); return *this; }

    friend String operator+(const String& a, const String& b) { String r(a); r.Append(b); return r; }
    friend bool operator==(const String& a, const String& b) { return a.m_text == b.m_text; }
    friend bool operator!=(const String& a, const String& b) { return a.m_text != b.m_text; }
    friend bool operator<(const String& a, const String& b) { return a.m_text < b.m_text; }
    friend bool operator==(const String& a, const char* b) { return a == String(b); }
    friend bool operator==(const String& a, const wchar_t* b) { return a == String(b); }
    friend bool operator!=(const String& a, const char* b) { return !(a == String(b)); }
    friend bool operator!=(const String& a, const wchar_t* b) { return !(a == String(b)); }

    template <typename T>
    static detail::FormatArg MakeFormatArg(const T& value);

private:
    std::u16string m_text;
};

template <typename T>
detail::FormatArg String::MakeFormatArg(const T& value)
{
    using D = std::decay_t<const T>;  // an array argument decays to a pointer to const
    detail::FormatArg a;
    if constexpr (std::is_same_v<D, bool>) {
        a.kind = detail::FormatArg::Kind::Signed;
        a.i = value ? 1 : 0;
    } else if constexpr (std::is_same_v<D, char> || std::is_same_v<D, wchar_t> || std::is_same_v<D, char16_t>) {
        a.kind = detail::FormatArg::Kind::Char;
        a.i = static_cast<long long>(value);
    } else if constexpr (std::is_enum_v<D>) {
        a.kind = detail::FormatArg::Kind::Signed;
        a.i = static_cast<long long>(value);
    } else if constexpr (std::is_integral_v<D> && std::is_signed_v<D>) {
        a.kind = detail::FormatArg::Kind::Signed;
        a.i = static_cast<long long>(value);
        a.bytes = static_cast<unsigned char>(sizeof(D));
    } else if constexpr (std::is_integral_v<D>) {
        a.kind = detail::FormatArg::Kind::Unsigned;
        a.u = static_cast<unsigned long long>(value);
    } else if constexpr (std::is_floating_point_v<D>) {
        a.kind = detail::FormatArg::Kind::Double;
        a.d = static_cast<double>(value);
    } else if constexpr (std::is_same_v<D, String>) {
        a.kind = detail::FormatArg::Kind::Text;
        a.text = value.ToU16();
    } else if constexpr (std::is_same_v<D, const String*> || std::is_same_v<D, String*>) {
        a.kind = detail::FormatArg::Kind::Text;
        const D p = value;
        if (p != nullptr) a.text = p->ToU16();
        else a.text = u"(null)";
    } else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*> ||
                         std::is_same_v<D, const unsigned char*> || std::is_same_v<D, unsigned char*> ||
                         std::is_same_v<D, const wchar_t*> || std::is_same_v<D, wchar_t*> ||
                         std::is_same_v<D, const char16_t*> || std::is_same_v<D, char16_t*>) {
        a.kind = detail::FormatArg::Kind::Text;
        const D p = value;
        if (p == nullptr) a.text = u"(null)";
        else if constexpr (std::is_same_v<D, const unsigned char*> || std::is_same_v<D, unsigned char*>)
            a.text = String(reinterpret_cast<const char*>(p)).ToU16();
        else a.text = String(p).ToU16();
    } else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::u16string>) {
        a.kind = detail::FormatArg::Kind::Text;
        a.text = String(value).ToU16();
    } else if constexpr (std::is_pointer_v<D>) {
        a.kind = detail::FormatArg::Kind::Pointer;
        a.u = reinterpret_cast<unsigned long long>(value);
    } else if constexpr (std::is_base_of_v<Object, D>) {
        a.kind = detail::FormatArg::Kind::Text;
        a.text = u"(object)";
    } else {
        static_assert(sizeof(D) == 0, "no text form for this argument type");
    }
    return a;
}

}  // namespace pal::base
