/*
 * Creates the process's one simulated device through a function-local static.
 */
#include "FuzzDevice.h"

#include "pal/test/TestDevice.h"

void FuzzDevice::Ensure()
{
    static pal::test::TestDevice device;
    (void)device;
}
