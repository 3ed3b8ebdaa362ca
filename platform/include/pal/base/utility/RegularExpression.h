#pragma once
// Perl-style regular expressions over String. Match searches for the first match anywhere in the text
// (or, with fullMatch, requires the whole text to match) and can hand out the match and its groups:
// element 0 is the whole match, element n the n-th group (an empty String for a group that took no part).
// The list receives new String objects the caller deletes (RemoveAll(true)). "\d" means ASCII digits.
#include <memory>

#include "pal/base/String.h"
#include "pal/base/collection/IList.h"

namespace pal::base::utility {

enum RegularExpressionOptions : unsigned long {
    REGEX_CASELESS = 0x1,   // letter case ignored (Unicode)
    REGEX_MULTI_LINE = 0x2, // "^" and "$" also match at line breaks
    REGEX_DOTALL = 0x4,     // "." also matches a line break
    REGEX_EXTENDED = 0x8,   // blanks and "#" comments in the pattern are ignored
    REGEX_UNGREEDY = 0x10,  // quantifiers are lazy unless followed by "?"
    REGEX_UNICODE = 0x20,   // "\d", "\w", "\s" and "\b" follow Unicode instead of ASCII
};

class RegularExpression {
public:
    RegularExpression();
    RegularExpression(const RegularExpression&) = delete;
    RegularExpression& operator=(const RegularExpression&) = delete;
    ~RegularExpression();

    // E_INVALID_ARG for a pattern that does not compile (the previous pattern, if any, stays).
    result Construct(const String& pattern, unsigned long options = 0);
    // False when there is no match, and also (last result E_INVALID_STATE) before Construct.
    bool Match(const String& text, bool fullMatch, collection::IList* matchedStrings = nullptr) const;
    String GetPattern() const;
    unsigned long GetOptions() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace pal::base::utility
