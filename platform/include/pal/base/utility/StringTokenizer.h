#pragma once
// Splits a text into tokens. Every character of the delimiter text separates tokens; empty tokens
// (delimiters next to each other, or at either end) are skipped, so "a##b#" gives "a" and "b".
#include "pal/base/String.h"

namespace pal::base::utility {

class StringTokenizer {
public:
    explicit StringTokenizer(const String& text, const String& delimiters = String(" \t\n\r\f"));

    bool HasMoreTokens() const;
    // The next token; E_OUT_OF_RANGE (output unchanged) when none is left.
    result GetNextToken(String& token);
    // How many tokens are left.
    int GetTokenCount() const;
    // Later tokens are separated by these delimiters instead.
    result SetDelimiters(const String& delimiters);

private:
    [[nodiscard]] bool IsDelimiter(char16_t c) const;
    [[nodiscard]] std::size_t SkipDelimiters(std::size_t from) const;

    std::u16string m_text;
    std::u16string m_delimiters;
    std::size_t m_position = 0;
};

}  // namespace pal::base::utility
