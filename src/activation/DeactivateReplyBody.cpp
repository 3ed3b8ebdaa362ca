/*
 * Parses the bytes first and reads status only if that succeeds, returning the first failure.
 */
#include "activation/DeactivateReplyBody.h"

#include "activation/RegistrationReply.h"

result DeactivateReplyBody::Construct(const Osp::Base::ByteBuffer& bytes)
{
    RegistrationReply reply;
    result r = reply.Parse(bytes);
    if (r == E_SUCCESS) r = reply.ReadShort("status", status);
    return r;
}
