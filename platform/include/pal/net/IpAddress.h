#pragma once
// An IP address. An address from a DNS answer remembers the host name that was asked for, so a
// TLS connection to it can present and verify that name (empty for an address given as text).
#include "pal/base/Object.h"
#include "pal/base/String.h"
#include "pal/net/NetTypes.h"

namespace pal::net {

class IpAddress : public pal::base::Object {
public:
    ~IpAddress() override = default;

    virtual NetAddressFamily GetNetAddressFamily() const = 0;
    // The address in its usual text form ("127.0.0.1").
    virtual pal::base::String ToString() const = 0;
    // A new copy, host name included; the caller owns it.
    virtual IpAddress* CloneN() const = 0;

    const pal::base::String& GetHostName() const { return m_hostName; }
    void SetHostName(const pal::base::String& hostName) { m_hostName = hostName; }

protected:
    IpAddress() = default;
    IpAddress(const IpAddress&) = default;
    IpAddress& operator=(const IpAddress&) = default;

private:
    pal::base::String m_hostName;
};

}  // namespace pal::net
