/*
 * Splits text at any of the delimiter characters, each UTF-16 unit of the delimiter string
 * counting by itself. GetNextToken moves m_position forward, while HasMoreTokens and GetTokenCount
 * look ahead from it without moving it. Runs of delimiters are skipped as one, so "a,,b" split at
 * ',' gives just "a" and "b".
 */
#include "pal/base/utility/StringTokenizer.h"

namespace pal::base::utility {

StringTokenizer::StringTokenizer(const String& text, const String& delimiters)
    : m_text(text.ToU16()), m_delimiters(delimiters.ToU16())
{
}

bool StringTokenizer::IsDelimiter(char16_t c) const { return m_delimiters.find(c) != std::u16string::npos; }

std::size_t StringTokenizer::SkipDelimiters(std::size_t from) const
{
    while (from < m_text.size() && IsDelimiter(m_text[from])) ++from;
    return from;
}

bool StringTokenizer::HasMoreTokens() const { return SkipDelimiters(m_position) < m_text.size(); }

result StringTokenizer::GetNextToken(String& token)
{
    const std::size_t begin = SkipDelimiters(m_position);
    if (begin >= m_text.size()) {
        m_position = m_text.size();
        return E_OUT_OF_RANGE;
    }
    std::size_t end = begin;
    while (end < m_text.size() && !IsDelimiter(m_text[end])) ++end;
    token = String(m_text.substr(begin, end - begin));
    // Stops on the delimiter, not behind it, so delimiters set between two calls decide whether it
    // is skipped.
    m_position = end;
    return E_SUCCESS;
}

int StringTokenizer::GetTokenCount() const
{
    int count = 0;
    std::size_t i = SkipDelimiters(m_position);
    while (i < m_text.size()) {
        ++count;
        while (i < m_text.size() && !IsDelimiter(m_text[i])) ++i;
        i = SkipDelimiters(i);
    }
    return count;
}

result StringTokenizer::SetDelimiters(const String& delimiters)
{
    m_delimiters = delimiters.ToU16();
    return E_SUCCESS;
}

}  // namespace pal::base::utility
