#pragma once
// Receives exactly one outcome of one REST request sent through NetworkManager: either the reply
// bytes or a result code, never both, never twice. The listener is not owned by the transport
// (except that CancelSendMedia deletes it) and may delete itself inside either callback.
#include "Osp.h"
#include "pal/base/ByteBuffer.h"

// The codes the transport hands to OnNetworkError besides the platform's own abort codes
// (E_TIMEOUT and E_CONNECTION_FAILED, which the messaging engine retries, and
// E_CERT_VERIFY_FAILED, which it does not).
enum RequestResultCode : unsigned long {
    // The request could not be started, or the reply's status was not 200, 302 or 400.
    REQUEST_RESULT_NETWORK_ERROR = 0xA0000961UL,
    // A reply whose body could not be read, or a redirect without a usable absolute http(s) Location.
    REQUEST_RESULT_UNREADABLE = 0xA0000578UL,
};

class INetworkListener {
public:
    virtual ~INetworkListener() = default;
    // The reply body (for a redirect: the UTF-8 text of its Location); the listener owns pData
    // (position 0, limit = the byte count) and deletes it.
    virtual void OnDataReceivedN(const Osp::Base::ByteBuffer* pData) = 0;
    virtual void OnNetworkError(unsigned long code) { (void)code; }
};
