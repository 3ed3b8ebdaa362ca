#pragma once
// The get_default_country reply: {"country_idd_code":"34","country_code":"ES","country_name":"Spain"}.
// All three are needed.
#include "Osp.h"
#include "pal/base/ByteBuffer.h"
#include "pal/base/String.h"

class GetDefaultCountryCodeReplyBody {
public:
    // Reads the IDD code, the country code and the name, in that order.
    result Construct(const Osp::Base::ByteBuffer& bytes);

    Osp::Base::String iddCode;
    Osp::Base::String countryCode;
    Osp::Base::String countryName;
};
