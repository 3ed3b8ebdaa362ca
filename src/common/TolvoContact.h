#pragma once
// One stored service-user row of the Contacts table, returned by value.
#include "Osp.h"
#include "pal/base/String.h"

struct TolvoContact {
    long long UserId = 0;  // the address-book record id
    Osp::Base::String PhoneNumber;  // the service number
};
