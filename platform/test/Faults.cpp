/*
 * Arms failures for tests in two separate places: counted ones in FaultSwitch, and unwritable
 * paths in DeviceRoot. ClearFaults has to reset both, since neither clears the other.
 */
#include "pal/test/Faults.h"

#include "pal/io/DeviceRoot.h"
#include "pal/runtime/FaultSwitch.h"

namespace pal::test {

void FailNextTimerStart(pal::result r, int count)
{
    pal::runtime::FaultSwitch::Arm(pal::runtime::FaultSwitch::TIMER_START, r, count);
}

void FailNextDatabaseStatement(pal::result r, int count)
{
    pal::runtime::FaultSwitch::Arm(pal::runtime::FaultSwitch::DATABASE_STATEMENT, r, count);
}

void MakePathUnwritable(const char* devicePath, bool unwritable)
{
    pal::io::DeviceRoot::SetUnwritable(pal::base::String(devicePath), unwritable);
}

void ClearFaults()
{
    pal::runtime::FaultSwitch::DisarmAll();
    pal::io::DeviceRoot::ClearUnwritable();
}

}  // namespace pal::test
