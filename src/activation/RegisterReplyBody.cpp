/*
 * Each step runs only while the one before returned E_SUCCESS, so the caller gets the first
 * failure.
 */
#include "activation/RegisterReplyBody.h"

#include "activation/RegistrationReply.h"

result RegisterReplyBody::Construct(const Osp::Base::ByteBuffer& bytes)
{
    RegistrationReply reply;
    result r = reply.Parse(bytes);
    if (r == E_SUCCESS) r = reply.ReadShort("status", status);
    if (r == E_SUCCESS) r = reply.ReadString("phone_number", phoneNumber);
    return r;
}
