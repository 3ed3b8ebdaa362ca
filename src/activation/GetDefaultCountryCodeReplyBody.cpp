/*
 * Parses the reply, then reads the three strings in a chain that stops at the first failure and
 * returns its code; strings read before it stay filled.
 */
#include "activation/GetDefaultCountryCodeReplyBody.h"

#include "activation/RegistrationReply.h"

result GetDefaultCountryCodeReplyBody::Construct(const Osp::Base::ByteBuffer& bytes)
{
    RegistrationReply reply;
    result r = reply.Parse(bytes);
    if (r == E_SUCCESS) r = reply.ReadString("country_idd_code", iddCode);
    if (r == E_SUCCESS) r = reply.ReadString("country_code", countryCode);
    if (r == E_SUCCESS) r = reply.ReadString("country_name", countryName);
    return r;
}
