#pragma once

#include <QString>

// Told when a phone number starts or stops being a user of the service, so the address books that
// hold it can be told.
class IMembershipListener
{
public:
    virtual ~IMembershipListener() = default;
    virtual void OnJoined(const QString& phone) = 0;
    virtual void OnLeft(const QString& phone) = 0;
};
