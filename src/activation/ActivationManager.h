#pragma once
// The one client of the service's sign-up requests: register (the service answers by SMS with a
// four-digit code), activate (the code for the device key), deactivate and get_default_country.
// Each reply is read into its body and reported to the one listener slot of its kind.
//
// Every request carries its own kind, so a late reply is never read as another request's. A reply
// is dropped (reported to nobody) when a newer request of its kind was sent since, and, for
// register and activate, when the device id it was sent with has been replaced since (the service
// ties the code and the key to that id). A request the transport refuses is reported only by the
// failed result of the call that made it, never also through a listener; every other outcome
// arrives from the event loop. A listener may destroy itself inside its report.
//
// Codes the listeners see: ERROR_REFUSED (the service answered with a status other than 1, or an
// activation without a device key), ERROR_TRANSPORT (the request failed in transport), or the
// reading's code (E_FAILURE for a reply that is not JSON, E_OBJ_NOT_FOUND for a missing key,
// E_INVALID_ARG for a key of another type, E_OUT_OF_RANGE for a status beyond 16 bits).
#include <array>
#include <memory>
#include <vector>

#include "Osp.h"
#include "network/UrlnHost.h"
#include "pal/base/ByteBuffer.h"
#include "pal/base/String.h"

class IActivationListener;
class ICcListener;
class IDeactivationListener;
class IRegistrationListener;

class ActivationManager {
public:
    enum RegistrationRequestKind : unsigned char {
        REQUEST_REGISTER = 0,
        REQUEST_ACTIVATE = 1,
        REQUEST_DEACTIVATE = 2,
        REQUEST_COUNTRY = 3,
    };
    static constexpr unsigned long ERROR_REFUSED = 0xA0000960UL;
    static constexpr unsigned long ERROR_TRANSPORT = 0xA0000961UL;

    static ActivationManager* GetInstance();
    // Only tests: drops the manager and the requests in flight (destroy the transport first).
    static void DestroyInstance();

    // 0 when the request went out, else ERROR_TRANSPORT.
    result MakeRegister(Osp::Base::String& iddCode, Osp::Base::String& cc, Osp::Base::String& phoneNumber);
    // 0 when the request went out, else E_FAILURE.
    result MakeActivation(Osp::Base::String& code);
    // Whether the request went out.
    bool DeactivateUser();
    // 0 when the request went out, else E_FAILURE.
    result GetDefaultCountryCode();

    // Slots (not owned; null withdraws).
    void SetDeactivationListener(IDeactivationListener* listener) { m_deactivationListener = listener; }
    void SetActivationListener(IActivationListener* listener) { m_activationListener = listener; }
    void SetRegistrationListener(IRegistrationListener* listener) { m_registrationListener = listener; }
    void SetCcListener(ICcListener* listener) { m_ccListener = listener; }
    IActivationListener* GetActivationListener() const { return m_activationListener; }
    IRegistrationListener* GetRegistrationListener() const { return m_registrationListener; }
    ICcListener* GetCcListener() const { return m_ccListener; }
    // Clear the slot only when it holds this listener.
    void WithdrawActivationListener(const IActivationListener* listener);
    void WithdrawRegistrationListener(const IRegistrationListener* listener);
    void WithdrawCcListener(const ICcListener* listener);

    ~ActivationManager();

private:
    class Request;

    ActivationManager() = default;
    ActivationManager(const ActivationManager&) = delete;
    ActivationManager& operator=(const ActivationManager&) = delete;

    // False when the transport refused the request (nothing is reported then).
    [[nodiscard]] bool Send(RegistrationRequestKind kind, const UrlnHost& url);
    // The request's outcome: bytes, or null with the transport's code.
    void OnOutcome(Request& request, const Osp::Base::ByteBuffer* pData, unsigned long code);
    [[nodiscard]] bool IsCurrent(const Request& request) const;
    void DispatchReply(RegistrationRequestKind kind, const Osp::Base::ByteBuffer& bytes);
    void DispatchError(RegistrationRequestKind kind);
    void ActivationSucceeded(const Osp::Base::String& deviceKey);

    static ActivationManager* m_instance;

    IDeactivationListener* m_deactivationListener = nullptr;
    IActivationListener* m_activationListener = nullptr;
    IRegistrationListener* m_registrationListener = nullptr;
    ICcListener* m_ccListener = nullptr;
    std::vector<std::unique_ptr<Request>> m_requests;  // in flight
    std::array<unsigned long long, 4> m_latest{};      // sequence of the newest request per kind
    unsigned long long m_nextSequence = 0;
};
