#pragma once
// Asynchronous host-name resolution to IPv4 addresses (the socket family this layer offers).
// Every GetHostByName that returns E_SUCCESS leads to exactly one OnDnsResolutionCompletedN,
// delivered from the event loop in the order the queries complete. Deleting the Dns object
// cancels its queries: no answer arrives after that. A query lasts at most RESOLVE_TIMEOUT_MS of
// the application clock.
#include <memory>

#include "pal/base/Object.h"
#include "pal/base/String.h"
#include "pal/net/IDnsEventListener.h"

namespace pal::net {

class Dns : public pal::base::Object {
public:
    static constexpr long long RESOLVE_TIMEOUT_MS = 15000;

    Dns();
    Dns(const Dns&) = delete;
    Dns& operator=(const Dns&) = delete;
    ~Dns() override;

    // Binds the listener (not owned; it must outlive the queries or the Dns object).
    result Construct(IDnsEventListener& listener);
    // E_INVALID_STATE before Construct, E_INVALID_ARG for an empty name.
    result GetHostByName(const pal::base::String& hostName);

    struct Impl;

private:
    std::shared_ptr<Impl> m_impl;
};

}  // namespace pal::net
