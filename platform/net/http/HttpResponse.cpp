/*
 * Hands out the response body as a new ByteBuffer that the caller must delete, and leaves the
 * outcome in the last result.
 */
#include "pal/net/http/HttpResponse.h"

#include <new>

#include "../NetFaults_p.h"
#include "pal/runtime/FaultSwitch.h"

namespace pal::net::http {

using pal::base::ByteBuffer;

ByteBuffer* HttpResponse::ReadBodyN()
{
    const result fault = pal::runtime::FaultSwitch::Consume(pal::net::detail::FAULT_HTTP_READ_BODY);
    if (IsFailed(fault)) {
        SetLastResult(fault);
        return nullptr;
    }
    auto* body = new (std::nothrow) ByteBuffer();
    const int length = static_cast<int>(m_body.size());
    // A failed allocation and a failed Construct share this path, since deleting a null pointer
    // does nothing.
    if (body == nullptr ||
        IsFailed(body->Construct(reinterpret_cast<const pal::base::byte*>(m_body.data()), 0, length, length))) {
        delete body;
        SetLastResult(E_OUT_OF_MEMORY);
        return nullptr;
    }
    SetLastResult(E_SUCCESS);
    return body;
}

}  // namespace pal::net::http
