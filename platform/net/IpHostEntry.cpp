/*
 * Collects the addresses and aliases of one host and owns both, deleting them with itself.
 */
#include "pal/net/IpHostEntry.h"

#include <new>

#include "pal/net/IpAddress.h"

namespace pal::net {

using pal::base::String;

IpHostEntry::IpHostEntry()
{
    (void)m_addresses.Construct();
    (void)m_aliases.Construct();
}

IpHostEntry::~IpHostEntry()
{
    m_addresses.RemoveAll(true);
    m_aliases.RemoveAll(true);
}

result IpHostEntry::AddAddress(IpAddress* address)
{
    if (address == nullptr) return E_INVALID_ARG;
    // On success the entry owns the address; on failure it stays with the caller, who must delete
    // it.
    return m_addresses.Add(address);
}

result IpHostEntry::AddAlias(const String& alias)
{
    auto* copy = new (std::nothrow) String(alias);
    if (copy == nullptr) return E_OUT_OF_MEMORY;
    const result r = m_aliases.Add(copy);
    if (IsFailed(r)) delete copy;
    return r;
}

}  // namespace pal::net
