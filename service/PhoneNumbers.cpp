/*
 * Brings phone numbers from four kinds of input to one digits-only form and answers with an empty
 * string when it cannot. Registration, recipient and admin input is strict: one stray character
 * inside the number refuses it. Address-book input is loose: punctuation is dropped first, then
 * the prefix decides how the digits are read.
 */
#include "PhoneNumbers.h"

namespace {

// Shortest international number that already carries its dialling code in an address book.
const int MIN_INTERNATIONAL_DIGITS = 11;
const int MAX_NUMBER_DIGITS = 20;

QString DigitsOf(const QString& text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits.append(c);
        }
    }
    return digits;
}

} // namespace

bool PhoneNumbers::IsDigits(const QString& text)
{
    if (text.isEmpty() || text.size() > MAX_NUMBER_DIGITS) {
        return false;
    }
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

QString PhoneNumbers::FromRegistration(const QString& idd, const QString& number)
{
    // Each half may be valid alone, so the length limit is checked again for the joined number.
    if (!IsDigits(idd) || !IsDigits(number) || idd.size() + number.size() > MAX_NUMBER_DIGITS) {
        return {};
    }
    return idd + number;
}

QString PhoneNumbers::FromRecipient(const QString& toNumber)
{
    if (!toNumber.startsWith(QLatin1Char('+'))) {
        return {};
    }
    const QString digits = toNumber.mid(1);
    return IsDigits(digits) ? digits : QString();
}

QString PhoneNumbers::FromAddressBook(const QString& original, const QString& ownerIdd)
{
    const QString trimmed = original.trimmed();
    const QString digits = DigitsOf(trimmed);
    if (digits.isEmpty() || digits.size() > MAX_NUMBER_DIGITS) {
        return {};
    }
    if (trimmed.startsWith(QLatin1Char('+'))) {
        return digits;
    }
    // Must come before the single "0" test: "0034600111222" would otherwise lose one zero and get
    // the owner's code in front.
    if (digits.startsWith(QLatin1String("00"))) {
        return digits.mid(2);
    }
    if (digits.startsWith(QLatin1Char('0'))) {
        return ownerIdd + digits.mid(1);
    }
    // With owner code "34", "34600111222" has 11 digits and stays as it is, while "346001112" has
    // 9 and becomes "34346001112".
    if (!ownerIdd.isEmpty() && digits.startsWith(ownerIdd) && digits.size() >= MIN_INTERNATIONAL_DIGITS) {
        return digits;
    }
    return ownerIdd + digits;
}

QString PhoneNumbers::FromAdmin(const QString& text)
{
    const QString trimmed = text.trimmed();
    const QString digits = trimmed.startsWith(QLatin1Char('+')) ? trimmed.mid(1) : trimmed;
    return IsDigits(digits) ? digits : QString();
}
