#pragma once
// The countries the user can choose from, by the platform's country value (0 to 240, alphabetical by
// English name, with Serbia and Montenegro appended): the name, the international dialling code
// without "+", and the ISO 3166-1 alpha-2 code the service receives beside it. The entries are the
// ones the service relies on, used exactly as they are (codes shared by several countries, islands
// given by their area code only). Value 197 has no dialling code and is never offered; 241, 242 and
// every other value give "" for all three.
#include "Osp.h"
#include "pal/base/String.h"

class CountryTable {
public:
    static constexpr int VALUE_COUNT = 241;
    static constexpr int VALUE_WITHOUT_CODE = 197;
    // The rows of the full list: every value except 197, in value order.
    static constexpr int ROW_COUNT = VALUE_COUNT - 1;

    static Osp::Base::String GetName(int value);
    static Osp::Base::String GetIddCode(int value);
    static Osp::Base::String GetIsoCode(int value);
    // The value shown on a row of the full list; -1 outside.
    static int ValueOfRow(int row);
};
