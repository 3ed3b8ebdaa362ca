#pragma once
// The activation-code screen's side of the activate request (see ActivationManager). Destroying the
// listener withdraws it from the manager's activation slot.
#include "Osp.h"

class IActivationListener {
public:
    virtual void OnActivationOk() = 0;
    virtual void OnActivationFailed(unsigned long code) = 0;
    virtual ~IActivationListener();
};
