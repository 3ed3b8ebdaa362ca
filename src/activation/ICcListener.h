#pragma once
// The phone-number screen's side of the default-country request (see ActivationManager).
// Destroying the listener withdraws it from the manager's country slot.
#include "Osp.h"
#include "pal/base/String.h"

class ICcListener {
public:
    // countryCode: the ISO code; iddCode: the dialling code without "+".
    virtual void OnCountryCodeReceived(Osp::Base::String& countryCode, Osp::Base::String& iddCode,
                                       Osp::Base::String& countryName) = 0;
    virtual ~ICcListener();
};
