#pragma once

#include <QString>

// A device that completed activation. A revoked device (deactivated, replaced by a newer device of
// the same number, or revoked by a test) is told so on its stream.
struct DeviceRecord
{
    QString udid;
    QString phone;
    QString deviceKey; // a secret: never logged or shown
    bool revoked = false;
};
