/*
 * Compares and hashes key-value pairs, where null equals only null and hashes as 0; XOR ignores
 * order, so swapping key and value gives the same hash.
 */
#include "pal/base/collection/MapEntry.h"

namespace pal::base::collection {

namespace {
bool SameObject(const Object* a, const Object* b) { return a == b || (a != nullptr && b != nullptr && a->Equals(*b)); }
}  // namespace

bool MapEntry::Equals(const Object& other) const
{
    const auto* o = dynamic_cast<const MapEntry*>(&other);
    return o != nullptr && SameObject(m_key, o->m_key) && SameObject(m_value, o->m_value);
}

int MapEntry::GetHashCode() const
{
    return (m_key ? m_key->GetHashCode() : 0) ^ (m_value ? m_value->GetHashCode() : 0);
}

}  // namespace pal::base::collection
