#pragma once

#include <QString>

// A phone number known to the service: a real client's account (udid of its active device) or an
// account simulated by tests through the admin interface.
struct AccountRecord
{
    QString phone; // canonical, digits only
    QString udid;  // the active device; empty for a simulated account or a deactivated one
    QString idd;   // the dialling code it registered with (for numbers in its address book)
    bool simulated = false;
    bool autoDeliver = true; // simulated only: acknowledge incoming messages at once
};
