#pragma once
// An address and a port. Keeps a copy of the address, host name included.
#include <memory>

#include "pal/base/Object.h"
#include "pal/net/IpAddress.h"

namespace pal::net {

class NetEndPoint : public pal::base::Object {
public:
    NetEndPoint() = default;
    NetEndPoint(const IpAddress& address, unsigned short port);
    NetEndPoint(const NetEndPoint& other);
    NetEndPoint& operator=(const NetEndPoint& other);
    ~NetEndPoint() override = default;

    result Construct(const IpAddress& address, unsigned short port);

    // Null before Construct.
    const IpAddress* GetAddress() const { return m_address.get(); }
    unsigned short GetPort() const { return m_port; }
    // The host name the address was resolved for (empty when none).
    pal::base::String GetHostName() const;

private:
    std::unique_ptr<IpAddress> m_address;
    unsigned short m_port = 0;
};

}  // namespace pal::net
