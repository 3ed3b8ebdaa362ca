/*
 * Keeps a duration as one signed number of milliseconds, which the constructor sums up from its
 * parts and ToString splits again.
 */
#include "pal/base/TimeSpan.h"

#include <cstdio>

namespace pal::base {

TimeSpan::TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds)
    : m_ticks(days * MILLISECONDS_PER_DAY + hours * MILLISECONDS_PER_HOUR + minutes * MILLISECONDS_PER_MINUTE +
              seconds * MILLISECONDS_PER_SECOND + milliseconds)
{
}

bool TimeSpan::Equals(const Object& other) const
{
    const auto* o = dynamic_cast<const TimeSpan*>(&other);
    return o != nullptr && o->m_ticks == m_ticks;
}

String TimeSpan::ToString() const
{
    const bool negative = m_ticks < 0;
    // Negating as unsigned also works for the lowest value, whose magnitude has no signed form.
    const unsigned long long t = negative ? 0ULL - static_cast<unsigned long long>(m_ticks) : static_cast<unsigned long long>(m_ticks);
    const auto day = static_cast<unsigned long long>(MILLISECONDS_PER_DAY);
    char buf[64];
    // The sign stands once in front: 90061001 prints as 1.01:01:01.001.
    std::snprintf(buf, sizeof buf, "%s%llu.%02llu:%02llu:%02llu.%03llu", negative ? "-" : "", t / day,
                  t / 3600000ULL % 24, t / 60000ULL % 60, t / 1000ULL % 60, t % 1000ULL);
    return String(buf);
}

}  // namespace pal::base
