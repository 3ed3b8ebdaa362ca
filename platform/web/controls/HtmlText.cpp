/*
 * Turns HTML into plain text in one pass, without building a tree. Text walks from one '<' to the
 * next, hands the stretch between tags to a TextBuilder and lets ReadTag find where each tag ends;
 * comments and hidden elements are jumped over whole. Title uses the same helpers on the first
 * title element. Closing tags are searched in a lower-case copy, and the positions found there are
 * used in the original page.
 */
#include "HtmlText_p.h"

#include <cctype>
#include <cstdlib>
#include <string_view>

namespace pal::web::controls::detail {

namespace {

// Elements whose content is never shown.
constexpr std::string_view HIDDEN_ELEMENTS[] = {"script", "style", "head", "title", "noscript", "template"};
// Elements that start a new line.
constexpr std::string_view BLOCK_ELEMENTS[] = {"br", "p", "div", "li", "ul", "ol", "tr", "table", "h1", "h2",
                                               "h3", "h4", "h5", "h6", "hr", "section", "article", "header",
                                               "footer", "form", "blockquote", "pre", "dt", "dd", "body"};

// Works byte by byte and keeps the length, which is what makes an index into the lower-case copy
// valid in the original.
std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

bool IsOneOf(const std::string& name, const std::string_view* list, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (name == list[i]) {
            return true;
        }
    }
    return false;
}

void AppendUtf8(std::string& out, unsigned long code)
{
    // Zero, surrogates and values above the Unicode range can't be written as valid text and
    // become the replacement character U+FFFD.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        code = 0xFFFD;
    }
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        // The lead byte holds the high bits and each following byte six more: 0xE9 gives 0xC0 | 3
        // = 0xC3, then 0x80 | 0x29 = 0xA9.
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Decodes the entity at text[i] ('&'); appends it and returns the index after it, or appends '&'.
std::size_t DecodeEntity(std::string_view text, std::size_t i, std::string& out)
{
    const std::size_t end = text.find(';', i);
    // A semicolon more than ten places away is taken as ordinary punctuation, so a bare '&' in
    // running text stays as it is.
    if (end == std::string_view::npos || end - i > 10) {
        out += '&';
        return i + 1;
    }
    const std::string name(text.substr(i + 1, end - i - 1));
    static const std::pair<const char*, unsigned long> NAMED[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", ' '}};
    for (const auto& [key, code] : NAMED) {
        if (name == key) {
            AppendUtf8(out, code);
            return end + 1;
        }
    }
    if (name.size() > 1 && name[0] == '#') {
        // Both "#65" and "#x41" give 65, the letter A; the prefix decides the base and how many
        // characters to drop.
        const bool hex = name[1] == 'x' || name[1] == 'X';
        const std::string digits = name.substr(hex ? 2 : 1);
        char* stop = nullptr;
        const unsigned long code = std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
        // The whole rest must be digits: "&#12a;" stops at the 'a' and is kept as text.
        if (!digits.empty() && stop != nullptr && *stop == '\0') {
            AppendUtf8(out, code);
            return end + 1;
        }
    }
    // Only the '&' is consumed, so the characters after it go through the builder as normal text.
    out += '&';
    return i + 1;
}

// Text with entities decoded and every run of blanks made one space; newlines ('\n') kept.
class TextBuilder {
public:
    void Add(std::string_view text)
    {
        for (std::size_t i = 0; i < text.size();) {
            const char c = text[i];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f') {
                // Only remembered here and written by Put when text follows. Blanks at the end
                // therefore vanish, and blanks on both sides of an inline tag still make one
                // space, because the flag lasts from one Add to the next.
                m_space = true;
                ++i;
            } else if (c == '&') {
                std::string decoded;
                i = DecodeEntity(text, i, decoded);
                // Decoded text skips the blank test above, so a space written as an entity is kept
                // and does not merge with its neighbours.
                Put(decoded);
            } else {
                Put(std::string(1, c));
                ++i;
            }
        }
    }
    void Break()
    {
        // No newline at the very start and never two in a row: "<p>a</p><p>b</p>" breaks four
        // times but gives "a", one newline, "b" and a last newline that Result removes.
        if (!m_out.empty() && m_out.back() != '\n') {
            m_out += '\n';
        }
        m_space = false;
    }
    std::string Result() const
    {
        std::string out = m_out;
        while (!out.empty() && out.back() == '\n') {
            out.pop_back();
        }
        return out;
    }

private:
    void Put(const std::string& text)
    {
        // A pending blank is dropped at the start of the text and of a line.
        if (m_space && !m_out.empty() && m_out.back() != '\n') {
            m_out += ' ';
        }
        m_space = false;
        m_out += text;
    }

    std::string m_out;
    bool m_space = false;
};

// The tag starting at html[i] ('<'): its lower-case name, whether it closes, and the index after '>'.
struct Tag {
    std::string name;
    bool closing = false;
    std::size_t end = 0;
};

Tag ReadTag(std::string_view html, std::size_t i)
{
    Tag tag;
    std::size_t j = i + 1;
    if (j < html.size() && html[j] == '/') {
        tag.closing = true;
        ++j;
    }
    const std::size_t nameStart = j;
    // Only letters and digits make a name, so "<!DOCTYPE" and "<?xml" come back with an empty one.
    while (j < html.size() && (std::isalnum(static_cast<unsigned char>(html[j])) != 0)) {
        ++j;
    }
    tag.name = Lower(html.substr(nameStart, j - nameStart));
    // Skip attributes, honouring quotes so a '>' inside a value does not end the tag.
    char quote = 0;
    while (j < html.size()) {
        const char c = html[j++];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            break;
        }
    }
    // For a tag that is never closed this is the end of the input, so the caller's loop still
    // ends.
    tag.end = j;
    return tag;
}

// Index of the closing tag of name at or after i (of its '<'), or npos; lower is the page in lower case.
std::size_t FindClosing(const std::string& lower, std::size_t i, const std::string& name)
{
    const std::string needle = "</" + name;
    std::size_t at = lower.find(needle, i);
    while (at != std::string::npos) {
        const std::size_t after = at + needle.size();
        // The name must end here: looking for "</head" must not stop at "</header>".
        if (after >= lower.size() || std::isalnum(static_cast<unsigned char>(lower[after])) == 0) {
            return at;
        }
        at = lower.find(needle, after);
    }
    return std::string::npos;
}

}  // namespace

std::string HtmlText::Title(const std::string& html)
{
    const std::string lower = Lower(html);
    std::size_t at = lower.find("<title");
    while (at != std::string::npos) {
        const Tag tag = ReadTag(html, at);
        // The search also hits longer names that begin with "title"; the parsed name decides.
        if (tag.name == "title") {
            const std::size_t close = FindClosing(lower, tag.end, "title");
            TextBuilder builder;
            // Without a closing tag the rest of the page is taken as the title.
            builder.Add(std::string_view(html).substr(tag.end, close == std::string::npos ? std::string::npos
                                                                                          : close - tag.end));
            return builder.Result();
        }
        at = lower.find("<title", at + 1);
    }
    return std::string();
}

std::string HtmlText::Text(const std::string& html)
{
    const std::string_view page(html);
    const std::string lower = Lower(html);
    TextBuilder builder;
    std::size_t i = 0;
    while (i < page.size()) {
        const std::size_t open = page.find('<', i);
        builder.Add(page.substr(i, open == std::string_view::npos ? std::string_view::npos : open - i));
        if (open == std::string_view::npos) {
            break;
        }
        // Tested before ReadTag, which would end the comment at the first '>' inside it. An
        // unclosed comment swallows the rest of the page.
        if (page.compare(open, 4, "<!--") == 0) {
            const std::size_t close = page.find("-->", open + 4);
            i = close == std::string_view::npos ? page.size() : close + 3;
            continue;
        }
        const Tag tag = ReadTag(page, open);
        i = tag.end;
        if (tag.name.empty()) {
            continue;  // "<!DOCTYPE", "<?xml" and the like
        }
        if (!tag.closing && IsOneOf(tag.name, HIDDEN_ELEMENTS, std::size(HIDDEN_ELEMENTS))) {
            // The content is skipped without parsing, since a script may contain '<' or quotes
            // that would confuse ReadTag. Without a closing tag nothing more is shown.
            const std::size_t close = FindClosing(lower, i, tag.name);
            i = close == std::string_view::npos ? page.size() : ReadTag(page, close).end;
            continue;
        }
        // Opening and closing tags both break the line; other tags leave the text running on.
        if (IsOneOf(tag.name, BLOCK_ELEMENTS, std::size(BLOCK_ELEMENTS))) {
            builder.Break();
        }
    }
    return builder.Result();
}

}  // namespace pal::web::controls::detail
