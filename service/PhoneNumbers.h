#pragma once

#include <QString>

// The service's canonical form of a phone number: the international number in digits, without "+"
// or the international prefix ("34600111222"). Clients compare these by exact text.
class PhoneNumbers
{
public:
    [[nodiscard]] static bool IsDigits(const QString& text);
    // Dialling code and national number as typed at registration; empty when either is not digits.
    [[nodiscard]] static QString FromRegistration(const QString& idd, const QString& number);
    // A "to_number" of a request: "+" and the canonical digits; empty when it is anything else.
    [[nodiscard]] static QString FromRecipient(const QString& toNumber);
    // An address-book number as the owner stored it, read against the owner's dialling code:
    // "+..." and "00..." are international, a leading "0" is a trunk prefix, and anything else is a
    // national number unless it already starts with the code and is long enough to be international.
    // Empty when it holds no digits.
    [[nodiscard]] static QString FromAddressBook(const QString& original, const QString& ownerIdd);
    // What an admin request names: canonical digits with or without "+".
    [[nodiscard]] static QString FromAdmin(const QString& text);
};
