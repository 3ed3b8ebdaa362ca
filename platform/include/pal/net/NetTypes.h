#pragma once
// Values shared by the network classes.
namespace pal::net {

enum NetAddressFamily {
    NET_AF_IPV4 = 2,
    NET_AF_IPV6 = 10,
};

}  // namespace pal::net
