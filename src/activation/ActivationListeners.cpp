// The listener interfaces' destructors: each withdraws the listener from its slot, so the manager
// never reports to a screen that is gone.
#include "activation/ActivationManager.h"
#include "activation/IActivationListener.h"
#include "activation/ICcListener.h"
#include "activation/IRegistrationListener.h"

IActivationListener::~IActivationListener() { ActivationManager::GetInstance()->WithdrawActivationListener(this); }

IRegistrationListener::~IRegistrationListener()
{
    ActivationManager::GetInstance()->WithdrawRegistrationListener(this);
}

ICcListener::~ICcListener() { ActivationManager::GetInstance()->WithdrawCcListener(this); }
