/*
 * Finds a country by its mobile country code in a fixed table compiled into the program, and
 * copies the matching row into the caller's entry.
 */
#include "CountryTable.h"

namespace {

// A row holds plain pointers to string literals, so the table needs no Qt strings built at
// startup; Lookup converts only the row it returns.
struct Row
{
    int mcc;
    const char* iso;
    // Kept as text because it is passed on as digits and never used in arithmetic.
    const char* idd;
    const char* name;
};

// Codes must be unique, since the search stops at the first match. A country may take several
// rows, as 310 and 311 both give US, and countries may share a dialling code, as Canada and the
// United States share 1. The numeric order is for readers only; the search doesn't depend on it.
// Text must stay within Latin-1, because Lookup reads it that way.
const Row ROWS[] = {
    {202, "GR", "30", "Greece"},          {204, "NL", "31", "Netherlands"},
    {206, "BE", "32", "Belgium"},         {208, "FR", "33", "France"},
    {212, "MC", "377", "Monaco"},         {213, "AD", "376", "Andorra"},
    {214, "ES", "34", "Spain"},           {216, "HU", "36", "Hungary"},
    {218, "BA", "387", "Bosnia and Herzegovina"}, {219, "HR", "385", "Croatia"},
    {220, "RS", "381", "Serbia"},         {222, "IT", "39", "Italy"},
    {226, "RO", "40", "Romania"},         {228, "CH", "41", "Switzerland"},
    {230, "CZ", "420", "Czech Republic"}, {231, "SK", "421", "Slovakia"},
    {232, "AT", "43", "Austria"},         {234, "GB", "44", "United Kingdom"},
    {235, "GB", "44", "United Kingdom"},  {238, "DK", "45", "Denmark"},
    {240, "SE", "46", "Sweden"},          {242, "NO", "47", "Norway"},
    {244, "FI", "358", "Finland"},        {246, "LT", "370", "Lithuania"},
    {247, "LV", "371", "Latvia"},         {248, "EE", "372", "Estonia"},
    {250, "RU", "7", "Russia"},           {255, "UA", "380", "Ukraine"},
    {257, "BY", "375", "Belarus"},        {259, "MD", "373", "Moldova"},
    {260, "PL", "48", "Poland"},          {262, "DE", "49", "Germany"},
    {266, "GI", "350", "Gibraltar"},      {268, "PT", "351", "Portugal"},
    {270, "LU", "352", "Luxembourg"},     {272, "IE", "353", "Ireland"},
    {274, "IS", "354", "Iceland"},        {276, "AL", "355", "Albania"},
    {278, "MT", "356", "Malta"},          {280, "CY", "357", "Cyprus"},
    {284, "BG", "359", "Bulgaria"},       {286, "TR", "90", "Turkey"},
    {293, "SI", "386", "Slovenia"},       {294, "MK", "389", "North Macedonia"},
    {302, "CA", "1", "Canada"},           {310, "US", "1", "United States"},
    {311, "US", "1", "United States"},    {334, "MX", "52", "Mexico"},
    {404, "IN", "91", "India"},           {405, "IN", "91", "India"},
    {410, "PK", "92", "Pakistan"},        {424, "AE", "971", "United Arab Emirates"},
    {425, "IL", "972", "Israel"},         {440, "JP", "81", "Japan"},
    {450, "KR", "82", "South Korea"},     {454, "HK", "852", "Hong Kong"},
    {460, "CN", "86", "China"},           {466, "TW", "886", "Taiwan"},
    {502, "MY", "60", "Malaysia"},        {505, "AU", "61", "Australia"},
    {510, "ID", "62", "Indonesia"},       {515, "PH", "63", "Philippines"},
    {520, "TH", "66", "Thailand"},        {525, "SG", "65", "Singapore"},
    {530, "NZ", "64", "New Zealand"},     {602, "EG", "20", "Egypt"},
    {604, "MA", "212", "Morocco"},        {621, "NG", "234", "Nigeria"},
    {655, "ZA", "27", "South Africa"},    {704, "GT", "502", "Guatemala"},
    {706, "SV", "503", "El Salvador"},    {710, "NI", "505", "Nicaragua"},
    {712, "CR", "506", "Costa Rica"},     {714, "PA", "507", "Panama"},
    {716, "PE", "51", "Peru"},            {722, "AR", "54", "Argentina"},
    {724, "BR", "55", "Brazil"},          {730, "CL", "56", "Chile"},
    {732, "CO", "57", "Colombia"},        {734, "VE", "58", "Venezuela"},
    {736, "BO", "591", "Bolivia"},        {740, "EC", "593", "Ecuador"},
    {744, "PY", "595", "Paraguay"},       {748, "UY", "598", "Uruguay"},
};

} // namespace

// Scans the rows from the top, which is enough for a table this small. Code 235 passes the 234 row
// and returns GB, 44 and United Kingdom from its own row.
bool CountryTable::Lookup(int mcc, CountryEntry& entry)
{
    for (const Row& row : ROWS) {
        if (row.mcc == mcc) {
            entry = CountryEntry{QLatin1String(row.iso), QLatin1String(row.idd), QLatin1String(row.name)};
            return true;
        }
    }
    // An unknown code leaves entry untouched, so the caller must check the result before using it.
    return false;
}
