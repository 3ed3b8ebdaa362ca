#pragma once
// An IPv4 address. Built from dotted text ("192.168.0.1"); text that is not an IPv4 address
// leaves the object invalid (IsValid() false, last result E_INVALID_ARG) and any connect to it
// fails.
#include <cstdint>

#include "pal/net/IpAddress.h"

namespace pal::net {

class Ip4Address : public IpAddress {
public:
    explicit Ip4Address(const pal::base::String& text);
    // Host byte order: 0x7F000001 is 127.0.0.1.
    explicit Ip4Address(std::uint32_t address);
    Ip4Address(const Ip4Address&) = default;
    Ip4Address& operator=(const Ip4Address&) = default;
    ~Ip4Address() override = default;

    bool IsValid() const { return m_valid; }
    std::uint32_t GetAddress() const { return m_address; }

    NetAddressFamily GetNetAddressFamily() const override { return NET_AF_IPV4; }
    pal::base::String ToString() const override;
    IpAddress* CloneN() const override;
    bool Equals(const pal::base::Object& other) const override;
    int GetHashCode() const override { return static_cast<int>(m_address); }

private:
    std::uint32_t m_address = 0;
    bool m_valid = false;
};

}  // namespace pal::net
