#pragma once

#include <QString>

// A registration waiting for its activation code.
struct RegistrationRecord
{
    QString udid;
    QString phone; // canonical
    QString idd;
    QString cc;
    QString code;
};
