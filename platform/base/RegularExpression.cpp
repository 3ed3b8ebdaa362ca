/*
 * Wraps QRegularExpression behind the platform's strings, option flags and result codes. Construct
 * compiles a pattern into m_impl, which Match and the getters then read. Exceptions stop at this
 * boundary and are reported as E_OUT_OF_MEMORY.
 */
#include "pal/base/utility/RegularExpression.h"

#include <QRegularExpression>
#include <QString>

namespace pal::base::utility {

namespace {

QString ToQ(const String& s)
{
    // The explicit length keeps an embedded null character from ending the text early.
    return QString::fromUtf16(s.GetPointer(), static_cast<qsizetype>(s.GetLength()));
}

String FromQ(QStringView s)
{
    return String(std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size())));
}

// Flags without a mapping here are ignored by the engine, yet GetOptions still returns them as
// given.
QRegularExpression::PatternOptions ToQOptions(unsigned long options)
{
    QRegularExpression::PatternOptions q = QRegularExpression::NoPatternOption;
    if (options & REGEX_CASELESS) q |= QRegularExpression::CaseInsensitiveOption;
    if (options & REGEX_MULTI_LINE) q |= QRegularExpression::MultilineOption;
    if (options & REGEX_DOTALL) q |= QRegularExpression::DotMatchesEverythingOption;
    if (options & REGEX_EXTENDED) q |= QRegularExpression::ExtendedPatternSyntaxOption;
    if (options & REGEX_UNGREEDY) q |= QRegularExpression::InvertedGreedinessOption;
    if (options & REGEX_UNICODE) q |= QRegularExpression::UseUnicodePropertiesOption;
    return q;
}

}  // namespace

// Keeps the original pattern and flags next to the compiled form, so the getters need no
// conversion back from Qt.
struct RegularExpression::Impl {
    QRegularExpression regex;
    String pattern;
    unsigned long options = 0;
};

RegularExpression::RegularExpression() = default;
RegularExpression::~RegularExpression() = default;

result RegularExpression::Construct(const String& pattern, unsigned long options)
{
    try {
        QRegularExpression regex(ToQ(pattern), ToQOptions(options));
        if (!regex.isValid()) return E_INVALID_ARG;
        // Compiles now, so that the first match does not bear the cost.
        regex.optimize();
        auto impl = std::make_unique<Impl>();
        impl->regex = std::move(regex);
        impl->pattern = pattern;
        impl->options = options;
        // Installed only once complete; a failed Construct leaves an earlier expression usable.
        m_impl = std::move(impl);
        return E_SUCCESS;
    } catch (...) {
        return E_OUT_OF_MEMORY;
    }
}

// False can mean no match or an error, and the last result tells them apart. Found strings are
// appended as new objects after whatever the list already holds.
bool RegularExpression::Match(const String& text, bool fullMatch, collection::IList* matchedStrings) const
{
    if (!m_impl) {
        SetLastResult(E_INVALID_STATE);
        return false;
    }
    try {
        const QString subject = ToQ(text);
        QRegularExpressionMatch m;
        if (fullMatch) {
            // Anchoring the whole pattern makes it try every way of covering the whole text, not only
            // the way a search would find first.
            const QRegularExpression anchored(QRegularExpression::anchoredPattern(m_impl->regex.pattern()),
                                              m_impl->regex.patternOptions());
            // With a|ab on the text ab, a search settles for a, while the anchored form goes on to
            // ab. The wrapping group does not capture, so group numbers stay the same.
            m = anchored.match(subject);
        } else {
            m = m_impl->regex.match(subject);
        }
        SetLastResult(E_SUCCESS);
        if (!m.hasMatch()) return false;
        if (matchedStrings != nullptr) {
            for (int i = 0; i <= m.lastCapturedIndex(); ++i) (void)matchedStrings->Add(new String(FromQ(m.capturedView(i))));
            // Qt stops at the last group that took part, so the rest are padded with empty
            // strings. For (a)|(b) on a, the list receives a, a and an empty string: the whole
            // match plus one item per group.
            for (int i = m.lastCapturedIndex() + 1; i <= m_impl->regex.captureCount(); ++i)
                (void)matchedStrings->Add(new String());
        }
        return true;
    } catch (...) {
        SetLastResult(E_OUT_OF_MEMORY);
        return false;
    }
}

String RegularExpression::GetPattern() const { return m_impl ? m_impl->pattern : String(); }

unsigned long RegularExpression::GetOptions() const { return m_impl ? m_impl->options : 0; }

}  // namespace pal::base::utility
