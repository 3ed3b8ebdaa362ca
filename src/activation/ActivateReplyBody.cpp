/*
 * Parses the bytes and reads the two fields in turn; the first failure skips the steps after it
 * and is returned.
 */
#include "activation/ActivateReplyBody.h"

#include "activation/RegistrationReply.h"

result ActivateReplyBody::Construct(const Osp::Base::ByteBuffer& bytes)
{
    RegistrationReply reply;
    result r = reply.Parse(bytes);
    if (r == E_SUCCESS) r = reply.ReadShort("status", status);
    if (r == E_SUCCESS) r = reply.ReadString("device_key", deviceKey);
    return r;
}
