#pragma once
// The phone-number screen's side of the register request (see ActivationManager). Destroying the
// listener withdraws it from the manager's registration slot.
#include "Osp.h"
#include "pal/base/String.h"

class IRegistrationListener {
public:
    // phoneNumber: the service's form of the number that was registered.
    virtual void OnRegistrationOk(Osp::Base::String& phoneNumber) = 0;
    virtual void OnRegistrationFailed(unsigned long code) = 0;
    virtual ~IRegistrationListener();
};
