/*
 * Makes named operations fail on demand: Arm stores a result and a count, and each Consume of that
 * name uses up one failure until the entry is gone.
 */
#include "pal/runtime/FaultSwitch.h"

#include <map>
#include <string>

namespace pal::runtime {

namespace {

struct Armed {
    result code = E_FAILURE;
    int remaining = 0;
};

std::map<std::string, Armed>& Switches()
{
    static std::map<std::string, Armed> switches;
    return switches;
}

}  // namespace

void FaultSwitch::Arm(const char* name, result r, int count)
{
    if (name == nullptr || count <= 0) {
        return;
    }
    // Arming again replaces the earlier entry. E_SUCCESS becomes E_FAILURE, because Consume
    // returns E_SUCCESS to mean no fault.
    Switches()[name] = Armed{r == E_SUCCESS ? E_FAILURE : r, count};
}

void FaultSwitch::Disarm(const char* name)
{
    if (name != nullptr) {
        Switches().erase(name);
    }
}

void FaultSwitch::DisarmAll()
{
    Switches().clear();
}

result FaultSwitch::Consume(const char* name)
{
    auto& switches = Switches();
    auto it = switches.find(name);
    if (it == switches.end()) {
        return E_SUCCESS;
    }
    const result r = it->second.code;
    // With a count of 2, two calls return the code and the third returns E_SUCCESS.
    if (--it->second.remaining <= 0) {
        switches.erase(it);
    }
    return r;
}

}  // namespace pal::runtime
