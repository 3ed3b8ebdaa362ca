#pragma once
// The deactivation popup's side of the deactivate request (see ActivationManager). Its implementer
// withdraws itself with ActivationManager::SetDeactivationListener(nullptr).
class IDeactivationListener {
public:
    virtual ~IDeactivationListener() = default;
    virtual void OnDeactivationConfirmed(bool confirmed) = 0;
};
