#pragma once
// The answer of a DNS query: the addresses (IpAddress*, in the order the resolver gave them, each
// carrying the queried name) and the aliases (String*). The entry owns both lists and their
// elements; the lists are valid while the entry lives.
#include "pal/base/Object.h"
#include "pal/base/String.h"
#include "pal/base/collection/ArrayList.h"

namespace pal::net {

class IpAddress;

class IpHostEntry : public pal::base::Object {
public:
    IpHostEntry();
    IpHostEntry(const IpHostEntry&) = delete;
    IpHostEntry& operator=(const IpHostEntry&) = delete;
    ~IpHostEntry() override;

    const pal::base::collection::IList* GetAddressList() const { return &m_addresses; }
    const pal::base::collection::IList* GetAliasList() const { return &m_aliases; }
    const pal::base::String& GetHostName() const { return m_hostName; }

    // For the resolver: the entry takes ownership of the address.
    void SetHostName(const pal::base::String& hostName) { m_hostName = hostName; }
    result AddAddress(IpAddress* address);
    result AddAlias(const pal::base::String& alias);

private:
    pal::base::String m_hostName;
    pal::base::collection::ArrayList m_addresses;
    pal::base::collection::ArrayList m_aliases;
};

}  // namespace pal::net
