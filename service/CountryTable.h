#pragma once

#include <QString>

// A country as the default-country answer names it.
struct CountryEntry
{
    QString isoCode;  // ISO 3166 alpha-2
    QString iddCode;  // international dialling code, digits
    QString name;
};

// Mobile country codes (ITU E.212) of the countries the service knows, to guess a phone's country
// from its SIM.
class CountryTable
{
public:
    [[nodiscard]] static bool Lookup(int mcc, CountryEntry& entry);
};
