/*
 * Holds the fixed list of countries and answers for a name, a dialling code or an ISO code by
 * number. Two numberings are in play: a value is an index into COUNTRIES, while a row is a
 * position in a displayed list that leaves out the one entry without a dialling code. ValueOfRow
 * turns a row into a value, and the three getters take values, so a caller holding a row must
 * convert it first. Nothing here changes at run time, and numbers out of range are answered with
 * -1 or an empty string rather than an error.
 */
#include "activation/CountryTable.h"

namespace {

// One table entry. The members are plain pointers to string literals, so an entry owns nothing,
// needs no cleanup and stays valid for the whole run of the program. The initializers below fill
// the members by position, so reordering these fields would silently swap the texts, as all three
// have the same type.
struct Country {
    // Display text, also what the country search compares with the typed text after lower-casing
    // both. A changed spelling therefore changes which searches find the country.
    const wchar_t* name;
    // Digits only, with no plus sign; the picker adds that when it builds a row. Kept as text, so
    // that a country without a code can simply hold an empty string. The filled codes are one to
    // four digits long, from "1" for Canada to "1242" for the Bahamas, and the picker's name
    // column leaves room for that width.
    const wchar_t* iddCode;
    // Two capital letters. This is what tells countries with a shared dialling code apart: "7"
    // stands for Kazakhstan, Russian Federation, Tajikistan and Uzbekistan, whose ISO codes are
    // KZ, RU, TJ and UZ.
    const wchar_t* isoCode;
};

// The position of an entry is its value, repeated in the comment at its end. Inserting or removing
// an entry in the middle renumbers those after it, and VALUE_WITHOUT_CODE has to keep pointing at
// the entry with the empty code, now 197. VALUE_COUNT must match the number of entries: with too
// many the array does not compile, with too few the remaining ones hold null pointers. The order
// is only roughly alphabetical (Mcdonald Islands stands at 93, Serbia and Montenegro come after
// Zimbabwe), so a lookup by name must not assume sorted names.
const Country COUNTRIES[CountryTable::VALUE_COUNT] = {
    {L"Afghanistan", L"93", L"AF"},  // 0
    {L"Aland Islands", L"358", L"AX"},  // 1
    {L"Albania", L"355", L"AL"},  // 2
    {L"Algeria", L"213", L"DZ"},  // 3
    {L"American Samoa", L"684", L"AS"},  // 4
    {L"Andorra", L"376", L"AD"},  // 5
    {L"Angola", L"244", L"AO"},  // 6
    {L"Anguilla", L"264", L"AI"},  // 7
    {L"Antarctica", L"672", L"AQ"},  // 8
    {L"Antigua and Barbuda", L"268", L"AG"},  // 9
    {L"Argentina", L"54", L"AR"},  // 10
    {L"Armenia", L"374", L"AM"},  // 11
    {L"Aruba", L"297", L"AW"},  // 12
    {L"Australia", L"61", L"AU"},  // 13
    {L"Austria", L"43", L"AT"},  // 14
    {L"Azerbaijan", L"994", L"AZ"},  // 15
    {L"Bahamas", L"1242", L"BS"},  // 16
    {L"Bahrain", L"973", L"BH"},  // 17
    {L"Bangladesh", L"880", L"BD"},  // 18
    {L"Barbados", L"246", L"BB"},  // 19
    {L"Belarus", L"375", L"BY"},  // 20
    {L"Belgium", L"32", L"BE"},  // 21
    {L"Belize", L"501", L"BZ"},  // 22
    {L"Benin", L"229", L"BJ"},  // 23
    {L"Bermuda", L"441", L"BM"},  // 24
    {L"Bhutan", L"975", L"BT"},  // 25
    {L"Bolivia", L"591", L"BO"},  // 26
    {L"Bosnia and Herzegovina", L"837", L"BA"},  // 27
    {L"Botswana", L"267", L"BW"},  // 28
    {L"Bouvet Island", L"226", L"BV"},  // 29
    {L"Brazil", L"55", L"BR"},  // 30
    {L"British Indian Ocean Territory", L"246", L"IO"},  // 31
    {L"Brunei Darussalam", L"673", L"BN"},  // 32
    {L"Bulgaria", L"359", L"BG"},  // 33
    {L"Burkina Faso", L"226", L"BF"},  // 34
    {L"Burundi", L"257", L"BI"},  // 35
    {L"Cambodia", L"855", L"KH"},  // 36
    {L"Cameroon", L"237", L"CM"},  // 37
    {L"Canada", L"1", L"CA"},  // 38
    {L"Cape Verde", L"238", L"CV"},  // 39
    {L"Cayman Islands", L"345", L"KY"},  // 40
    {L"Central African Republic", L"236", L"CF"},  // 41
    {L"Chad", L"235", L"TD"},  // 42
    {L"Chile", L"56", L"CL"},  // 43
    {L"China", L"86", L"CN"},  // 44
    {L"Christmas Island", L"61", L"CX"},  // 45
    {L"Cocos (keeling) Islands", L"61", L"CC"},  // 46
    {L"Colombia", L"57", L"CO"},  // 47
    {L"Comoros", L"269", L"KM"},  // 48
    {L"Congo", L"242", L"CG"},  // 49
    {L"Congo, The Democratic Republic Of The", L"243", L"CD"},  // 50
    {L"Cook Islands", L"682", L"CK"},  // 51
    {L"Costa Rica", L"506", L"CR"},  // 52
    {L"Cote D'ivoire", L"225", L"CI"},  // 53
    {L"Croatia", L"385", L"HR"},  // 54
    {L"Cuba", L"53", L"CU"},  // 55
    {L"Cyprus", L"357", L"CY"},  // 56
    {L"Czech Republic", L"420", L"CZ"},  // 57
    {L"Denmark", L"45", L"DK"},  // 58
    {L"Djibouti", L"253", L"DJ"},  // 59
    {L"Dominica", L"767", L"DM"},  // 60
    {L"Dominican Republic", L"809", L"DO"},  // 61
    {L"Ecuador", L"593", L"EC"},  // 62
    {L"Egypt", L"20", L"EG"},  // 63
    {L"El Salvador", L"503", L"SV"},  // 64
    {L"Equatorial Guinea", L"240", L"GQ"},  // 65
    {L"Eritrea", L"291", L"ER"},  // 66
    {L"Estonia", L"372", L"EE"},  // 67
    {L"Ethiopia", L"251", L"ET"},  // 68
    {L"Falkland Islands (malvinas)", L"500", L"FK"},  // 69
    {L"Faroe Islands", L"298", L"FO"},  // 70
    {L"Fiji", L"679", L"FJ"},  // 71
    {L"Finland", L"358", L"FI"},  // 72
    {L"France", L"33", L"FR"},  // 73
    {L"French Guiana", L"594", L"GF"},  // 74
    {L"French Polynesia", L"689", L"PF"},  // 75
    {L"French Southern Territories", L"262", L"TF"},  // 76
    {L"Gabon", L"241", L"GA"},  // 77
    {L"Gambia", L"220", L"GM"},  // 78
    {L"Georgia", L"995", L"GE"},  // 79
    {L"Germany", L"49", L"DE"},  // 80
    {L"Ghana", L"233", L"GH"},  // 81
    {L"Gibraltar", L"350", L"GI"},  // 82
    {L"Greece", L"30", L"GR"},  // 83
    {L"Greenland", L"299", L"GL"},  // 84
    {L"Grenada", L"473", L"GD"},  // 85
    {L"Guadeloupe", L"590", L"GP"},  // 86
    {L"Guam", L"1671", L"GU"},  // 87
    {L"Guatemala", L"502", L"GT"},  // 88
    {L"Guinea", L"224", L"GN"},  // 89
    {L"Guinea-Bissau", L"225", L"GW"},  // 90
    {L"Guyana", L"592", L"GY"},  // 91
    {L"Haiti", L"509", L"HT"},  // 92
    {L"Mcdonald Islands", L"61", L"HM"},  // 93
    {L"Holy See (Vatican City State)", L"379", L"VA"},  // 94
    {L"Honduras", L"504", L"HN"},  // 95
    {L"Hong Kong", L"852", L"HK"},  // 96
    {L"Hungary", L"36", L"HU"},  // 97
    {L"Iceland", L"354", L"IS"},  // 98
    {L"India", L"91", L"IN"},  // 99
    {L"Indonesia", L"62", L"ID"},  // 100
    {L"Iran, Islamic Republic Of", L"98", L"IR"},  // 101
    {L"Iraq", L"964", L"IQ"},  // 102
    {L"Ireland", L"353", L"IE"},  // 103
    {L"Israel", L"972", L"IL"},  // 104
    {L"Italy", L"39", L"IT"},  // 105
    {L"Jamaica", L"876", L"JM"},  // 106
    {L"Japan", L"81", L"JP"},  // 107
    {L"Jordan", L"962", L"JO"},  // 108
    {L"Kazakhstan", L"7", L"KZ"},  // 109
    {L"Kenya", L"254", L"KE"},  // 110
    {L"Kiribati", L"686", L"KI"},  // 111
    {L"Korea, Democratic People's Republic Of", L"850", L"KP"},  // 112
    {L"Korea, Republic Of", L"82", L"KR"},  // 113
    {L"Kuwait", L"965", L"KW"},  // 114
    {L"Kyrgyzstan", L"996", L"KG"},  // 115
    {L"Lao People's Democratic Republic", L"856", L"LA"},  // 116
    {L"Latvia", L"371", L"LV"},  // 117
    {L"Lebanon", L"961", L"LB"},  // 118
    {L"Lesotho", L"266", L"LS"},  // 119
    {L"Liberia", L"231", L"LR"},  // 120
    {L"Libyan Arab Jamahiriya", L"218", L"LY"},  // 121
    {L"Liechtenstein", L"423", L"LI"},  // 122
    {L"Lithuania", L"370", L"LT"},  // 123
    {L"Luxembourg", L"352", L"LU"},  // 124
    {L"Macao", L"853", L"MO"},  // 125
    {L"Macedonia, The Former Yugoslav Republic Of", L"389", L"MK"},  // 126
    {L"Madagascar", L"261", L"MG"},  // 127
    {L"Malawi", L"265", L"MW"},  // 128
    {L"Malaysia", L"60", L"MY"},  // 129
    {L"Maldives", L"960", L"MV"},  // 130
    {L"Mali", L"223", L"ML"},  // 131
    {L"Malta", L"356", L"MT"},  // 132
    {L"Marshall Islands", L"692", L"MH"},  // 133
    {L"Martinique", L"596", L"MQ"},  // 134
    {L"Mauritania", L"222", L"MR"},  // 135
    {L"Mauritius", L"230", L"MU"},  // 136
    {L"Mayotte", L"262", L"YT"},  // 137
    {L"Mexico", L"52", L"MX"},  // 138
    {L"Micronesia, Federated States Of", L"691", L"FM"},  // 139
    {L"Moldova, Republic Of", L"373", L"MD"},  // 140
    {L"Monaco", L"377", L"MC"},  // 141
    {L"Mongolia", L"976", L"MN"},  // 142
    {L"Montserrat", L"664", L"MS"},  // 143
    {L"Morocco", L"212", L"MA"},  // 144
    {L"Mozambique", L"258", L"MZ"},  // 145
    {L"Myanmar", L"95", L"MM"},  // 146
    {L"Namibia", L"264", L"NA"},  // 147
    {L"Nauru", L"674", L"NR"},  // 148
    {L"Nepal", L"977", L"NP"},  // 149
    {L"Netherlands", L"31", L"NL"},  // 150
    {L"Netherlands Antilles", L"599", L"AN"},  // 151
    {L"New Caledonia", L"687", L"NC"},  // 152
    {L"New Zealand", L"64", L"NZ"},  // 153
    {L"Nicaragua", L"505", L"NI"},  // 154
    {L"Niger", L"227", L"NE"},  // 155
    {L"Nigeria", L"234", L"NG"},  // 156
    {L"Niue", L"683", L"NU"},  // 157
    {L"Norfolk Island", L"672", L"NF"},  // 158
    {L"Northern Mariana Islands", L"1670", L"MP"},  // 159
    {L"Norway", L"47", L"NO"},  // 160
    {L"Oman", L"968", L"OM"},  // 161
    {L"Pakistan", L"92", L"PK"},  // 162
    {L"Palau", L"680", L"PW"},  // 163
    {L"Palestinian Territory, Occupied", L"970", L"PS"},  // 164
    {L"Panama", L"507", L"PA"},  // 165
    {L"Papua New Guinea", L"675", L"PG"},  // 166
    {L"Paraguay", L"595", L"PY"},  // 167
    {L"Peru", L"51", L"PE"},  // 168
    {L"Philippines", L"63", L"PH"},  // 169
    {L"Pitcairn", L"870", L"PN"},  // 170
    {L"Poland", L"48", L"PL"},  // 171
    {L"Portugal", L"351", L"PT"},  // 172
    {L"Puerto Rico", L"787", L"PR"},  // 173
    {L"Qatar", L"974", L"QA"},  // 174
    {L"Reunion", L"262", L"RE"},  // 175
    {L"Romania", L"40", L"RO"},  // 176
    {L"Russian Federation", L"7", L"RU"},  // 177
    {L"Rwanda", L"250", L"RW"},  // 178
    {L"Saint Helena", L"290", L"SH"},  // 179
    {L"Saint Kitts and Nevis", L"869", L"KN"},  // 180
    {L"Saint Lucia", L"758", L"LC"},  // 181
    {L"Saint Pierre and Miquelon", L"508", L"PM"},  // 182
    {L"Saint Vincent and The Grenadines", L"809", L"VC"},  // 183
    {L"Samo", L"685", L"WS"},  // 184
    {L"San Marino", L"378", L"SM"},  // 185
    {L"Sao Tome and Principe", L"239", L"ST"},  // 186
    {L"Saudi Arabia", L"966", L"SA"},  // 187
    {L"Senegal", L"221", L"SN"},  // 188
    {L"Seychelles", L"248", L"SC"},  // 189
    {L"Sierra Leone", L"232", L"SL"},  // 190
    {L"Singapore", L"65", L"SG"},  // 191
    {L"Slovakia", L"421", L"SK"},  // 192
    {L"Slovenia", L"386", L"SI"},  // 193
    {L"Solomon Islands", L"677", L"SB"},  // 194
    {L"Somalia", L"252", L"SO"},  // 195
    {L"South Africa", L"27", L"ZA"},  // 196
    {L"South Georgia and The South Sandwich Islands", L"", L"GS"},  // 197
    {L"Spain", L"34", L"ES"},  // 198
    {L"Sri Lanka", L"94", L"LK"},  // 199
    {L"Sudan", L"249", L"SD"},  // 200
    {L"Suriname", L"597", L"SR"},  // 201
    {L"Svalbard and Jan Mayen", L"47", L"SJ"},  // 202
    {L"Swaziland", L"268", L"SZ"},  // 203
    {L"Sweden", L"46", L"SE"},  // 204
    {L"Switzerland", L"41", L"CH"},  // 205
    {L"Syrian Arab Republic", L"963", L"SY"},  // 206
    {L"Taiwan, Province Of China", L"886", L"TW"},  // 207
    {L"Tajikistan", L"7", L"TJ"},  // 208
    {L"Tanzania, United Republic Of", L"255", L"TZ"},  // 209
    {L"Thailand", L"66", L"TH"},  // 210
    {L"Timor-Leste", L"670", L"TL"},  // 211
    {L"Togo", L"228", L"TG"},  // 212
    {L"Tokelau", L"690", L"TK"},  // 213
    {L"Tonga", L"676", L"TO"},  // 214
    {L"Trinidad and Tobago", L"868", L"TT"},  // 215
    {L"Tunisia", L"216", L"TN"},  // 216
    {L"Turkey", L"90", L"TR"},  // 217
    {L"Turkmenistan", L"993", L"TM"},  // 218
    {L"Turks and Caicos Islands", L"649", L"TC"},  // 219
    {L"Tuvalu", L"688", L"TV"},  // 220
    {L"Uganda", L"256", L"UG"},  // 221
    {L"Ukraine", L"380", L"UA"},  // 222
    {L"United Arab Emirates", L"971", L"AE"},  // 223
    {L"United Kingdom", L"44", L"GB"},  // 224
    {L"United States", L"1", L"US"},  // 225
    {L"United States Minor Outlying Islands", L"1", L"UM"},  // 226
    {L"Uruguay", L"598", L"UY"},  // 227
    {L"Uzbekistan", L"7", L"UZ"},  // 228
    {L"Vanuatu", L"678", L"VU"},  // 229
    {L"Venezuela", L"58", L"VE"},  // 230
    {L"Viet Nam", L"84", L"VN"},  // 231
    {L"Virgin Islands, British", L"1284", L"VG"},  // 232
    {L"Virgin Islands, U.s.", L"1340", L"VI"},  // 233
    {L"Wallis and Futuna", L"681", L"WF"},  // 234
    {L"Western Sahara", L"212", L"EH"},  // 235
    {L"Yemen", L"967", L"YE"},  // 236
    {L"Zambia", L"260", L"ZM"},  // 237
    {L"Zimbabwe", L"263", L"ZW"},  // 238
    {L"Serbia", L"381", L"RS"},  // 239
    {L"Montenegro", L"382", L"ME"},  // 240
};

// The one range check for the three getters. Value 0 gives Afghanistan and 240 gives Montenegro,
// while -1 and VALUE_COUNT itself give null. The pointer leads into the constant table, so it
// never goes stale and must not be freed.
const Country* Find(int value) { return value >= 0 && value < CountryTable::VALUE_COUNT ? &COUNTRIES[value] : nullptr; }

}  // namespace

// A value outside the table gives an empty name, so the -1 that ValueOfRow returns for a bad row
// may be passed on without a check. A new string is built at each call, which lets the caller
// change it, as the search does when lower-casing, without touching the table.
Osp::Base::String CountryTable::GetName(int value)
{
    const Country* country = Find(value);
    return Osp::Base::String(country != nullptr ? country->name : L"");
}

// An empty result has two meanings: the value is outside the table, or the country has no dialling
// code. GetName tells them apart, being empty only in the first case. Codes are not unique either
// ("61" belongs to Australia, Christmas Island and others), so a code cannot be turned back into
// one value.
Osp::Base::String CountryTable::GetIddCode(int value)
{
    const Country* country = Find(value);
    return Osp::Base::String(country != nullptr ? country->iddCode : L"");
}

// Follows the same rule as the other getters: an empty string when the value is outside the table.
// The entry without a dialling code still has an ISO code, "GS", so a filled answer here does not
// mean that the country can be dialled.
Osp::Base::String CountryTable::GetIsoCode(int value)
{
    const Country* country = Find(value);
    return Osp::Base::String(country != nullptr ? country->isoCode : L"");
}

// Maps a row of the full list to its table value by stepping over the entry without a dialling
// code, so that this country is never offered there. Rows of a search result are numbered
// differently and must not be passed in; the search hands over the value with each match instead.
int CountryTable::ValueOfRow(int row)
{
    // The bound is the number of rows, not of values, because the shift below adds one to the
    // later rows. The answer -1 can never be a real value, so callers test for a negative result.
    if (row < 0 || row >= ROW_COUNT) return -1;
    // Rows before the gap equal their values, and from the gap on they lag by one. With the gap at
    // 197, row 196 gives 196 (South Africa), row 197 gives 198 (Spain) and row 239 gives 240
    // (Montenegro). This works for a single gap only; a second entry without a code would need
    // another step here and in the search loop of the picker.
    return row < VALUE_WITHOUT_CODE ? row : row + 1;
}
