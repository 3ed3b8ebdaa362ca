#pragma once
// Receives the answer of Dns::GetHostByName, always from the event loop, never inside the call.
#include "pal/base/Result.h"

namespace pal::net {

class IpHostEntry;

class IDnsEventListener {
public:
    virtual ~IDnsEventListener() = default;
    // Success: a new entry with at least one address, which the listener owns and deletes.
    // Failure: a null entry and E_HOST_NOT_FOUND (no such name, or no IPv4 address for it),
    // E_NETWORK_UNAVAILABLE, or E_TIMEOUT.
    virtual void OnDnsResolutionCompletedN(IpHostEntry* ipHostEntry, result r) = 0;
};

}  // namespace pal::net
