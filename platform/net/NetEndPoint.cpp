/*
 * Pairs an address with a port, keeping its own clone of the address, so that the caller's object
 * may go away and copies share nothing.
 */
#include "pal/net/NetEndPoint.h"

namespace pal::net {

using pal::base::String;

NetEndPoint::NetEndPoint(const IpAddress& address, unsigned short port)
{
    (void)Construct(address, port);
}

NetEndPoint::NetEndPoint(const NetEndPoint& other)
    : pal::base::Object(other), m_address(other.m_address ? other.m_address->CloneN() : nullptr), m_port(other.m_port)
{
}

NetEndPoint& NetEndPoint::operator=(const NetEndPoint& other)
{
    if (this != &other) {
        m_address.reset(other.m_address ? other.m_address->CloneN() : nullptr);
        m_port = other.m_port;
    }
    return *this;
}

result NetEndPoint::Construct(const IpAddress& address, unsigned short port)
{
    // Cloning comes before any change, so a failed clone leaves the previous address and port in
    // place.
    IpAddress* copy = address.CloneN();
    if (copy == nullptr) return E_OUT_OF_MEMORY;
    m_address.reset(copy);
    m_port = port;
    return E_SUCCESS;
}

String NetEndPoint::GetHostName() const
{
    return m_address ? m_address->GetHostName() : String();
}

}  // namespace pal::net
