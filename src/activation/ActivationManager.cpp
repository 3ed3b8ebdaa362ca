/*
 * Sends the account requests and turns each outcome into at most one call on the listener for its
 * kind. Send stores a Request in m_requests and gives it to NetworkManager as the listener; its
 * callbacks lead to OnOutcome, which takes it off the list, drops it when it has been replaced,
 * and otherwise goes on to DispatchReply or DispatchError. m_latest holds the number of the newest
 * request sent for each kind and so decides what is still current. The listener slots are plain
 * pointers that may be null at any time.
 */
#include "activation/ActivationManager.h"

#include <algorithm>

#include "activation/ActivateReplyBody.h"
#include "activation/DeactivateReplyBody.h"
#include "activation/GetDefaultCountryCodeReplyBody.h"
#include "activation/IActivationListener.h"
#include "activation/ICcListener.h"
#include "activation/IDeactivationListener.h"
#include "activation/IRegistrationListener.h"
#include "activation/RegisterReplyBody.h"
#include "common/DebugLog.h"
#include "network/INetworkListener.h"
#include "network/NetworkManager.h"
#include "network/TolvoApi.h"
#include "network/UrlMaker.h"
#include "notification/PushMessageHandle.h"

using Osp::Base::ByteBuffer;
using Osp::Base::String;

ActivationManager* ActivationManager::m_instance = nullptr;

namespace {

constexpr short STATUS_OK = 1;

const wchar_t* KindName(ActivationManager::RegistrationRequestKind kind)
{
    switch (kind) {
    case ActivationManager::REQUEST_REGISTER: return L"register";
    case ActivationManager::REQUEST_ACTIVATE: return L"activate";
    case ActivationManager::REQUEST_DEACTIVATE: return L"deactivate";
    default: return L"get_default_country";
    }
}

}  // namespace

// One request in flight: its kind, its place in the order of its kind, and the device id it went
// out with. The manager owns it until its outcome.
class ActivationManager::Request : public INetworkListener {
public:
    Request(ActivationManager& manager, RegistrationRequestKind kind, unsigned long long sequence, const String& udid)
        : m_kind(kind), m_sequence(sequence), m_udid(udid), m_manager(manager)
    {
    }

    void OnDataReceivedN(const ByteBuffer* pData) override
    {
        // The buffer belongs to this callback, so the early exit has to free it; on the normal
        // path OnOutcome takes it over.
        if (m_sending) {
            delete pData;
            return;
        }
        m_manager.OnOutcome(*this, pData, 0);
    }

    void OnNetworkError(unsigned long code) override
    {
        // During SendGetData an error is only noted, and Send reports it through its return value.
        // Going to OnOutcome here would destroy the request while Send still uses it.
        if (m_sending) {
            m_refused = true;
            return;
        }
        m_manager.OnOutcome(*this, nullptr, code);
    }

    RegistrationRequestKind m_kind;
    unsigned long long m_sequence;
    String m_udid;
    bool m_sending = true;  // SendGetData has not returned yet
    bool m_refused = false;

private:
    ActivationManager& m_manager;
};

ActivationManager* ActivationManager::GetInstance()
{
    // Created on first use, and again by a call that comes after DestroyInstance, so the result is
    // never null.
    if (m_instance == nullptr) m_instance = new ActivationManager();
    return m_instance;
}

void ActivationManager::DestroyInstance()
{
    delete m_instance;
    m_instance = nullptr;
}

// Defined here because destroying m_requests needs the complete Request class, which exists only
// in this source.
ActivationManager::~ActivationManager() = default;

void ActivationManager::WithdrawActivationListener(const IActivationListener* listener)
{
    // Cleared only if the slot still holds this listener: a newer screen may have taken it before
    // the old one is destroyed, and must keep it. The other two slots follow the same rule.
    if (m_activationListener == listener) m_activationListener = nullptr;
}

void ActivationManager::WithdrawRegistrationListener(const IRegistrationListener* listener)
{
    if (m_registrationListener == listener) m_registrationListener = nullptr;
}

void ActivationManager::WithdrawCcListener(const ICcListener* listener)
{
    if (m_ccListener == listener) m_ccListener = nullptr;
}

result ActivationManager::MakeRegister(String& iddCode, String& cc, String& phoneNumber)
{
    // A register request that was not sent gives ERROR_TRANSPORT, the same code that
    // OnRegistrationFailed gets for a network error; the activate and country requests give
    // E_FAILURE.
    return Send(REQUEST_REGISTER, UrlMaker::Register(iddCode, cc, phoneNumber)) ? E_SUCCESS : ERROR_TRANSPORT;
}

result ActivationManager::MakeActivation(String& code)
{
    return Send(REQUEST_ACTIVATE, UrlMaker::Activate(code)) ? E_SUCCESS : E_FAILURE;
}

bool ActivationManager::DeactivateUser() { return Send(REQUEST_DEACTIVATE, UrlMaker::Deactivate()); }

result ActivationManager::GetDefaultCountryCode()
{
    return Send(REQUEST_COUNTRY, UrlMaker::GetDefaultCountryCode()) ? E_SUCCESS : E_FAILURE;
}

bool ActivationManager::Send(RegistrationRequestKind kind, const UrlnHost& url)
{
    const unsigned long long sequence = ++m_nextSequence;
    // Stored before sending, since the network layer may call the request back while SendGetData
    // is still running. The device id is copied now, because it may have changed by the time the
    // reply comes.
    m_requests.push_back(std::make_unique<Request>(*this, kind, sequence, TolvoApi::GetInstance()->GetUdid()));
    Request* request = m_requests.back().get();
    const bool sent = NetworkManager::GetInstance()->SendGetData(url, request);
    // Once m_sending is false, callbacks go to OnOutcome, so the request may be used here only
    // until this function returns.
    request->m_sending = false;
    // Both forms of refusal, a false result and an error reported during the call, end the same
    // way: the request is removed and no listener is called.
    if (!sent || request->m_refused) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"%S not sent", String(KindName(kind)));
        m_requests.erase(std::find_if(m_requests.begin(), m_requests.end(),
                                      [request](const std::unique_ptr<Request>& r) { return r.get() == request; }));
        return false;
    }
    // Written only after a successful send, so a failed one does not replace its predecessor: with
    // register request 5 in flight and 6 not sent, the entry stays 5 and the reply to 5 still
    // counts.
    m_latest[kind] = sequence;
    return true;
}

bool ActivationManager::IsCurrent(const Request& request) const
{
    // Numbers are shared by all kinds but compared within one: after activate requests 7 and 9,
    // the reply to 7 is dropped, while a country request numbered 8 is unaffected.
    if (m_latest[request.m_kind] != request.m_sequence) return false;
    // These two concern the account of one device id. If the id has changed since sending, the
    // reply is about a device this client no longer is.
    if (request.m_kind == REQUEST_REGISTER || request.m_kind == REQUEST_ACTIVATE) {
        return request.m_udid.Equals(TolvoApi::GetInstance()->GetUdid(), true);
    }
    return true;
}

void ActivationManager::OnOutcome(Request& request, const ByteBuffer* pData, unsigned long code)
{
    // Takes ownership at once, so the early returns below free the buffer too.
    std::unique_ptr<const ByteBuffer> bytes(pData);
    auto it = std::find_if(m_requests.begin(), m_requests.end(),
                           [&request](const std::unique_ptr<Request>& r) { return r.get() == &request; });
    if (it == m_requests.end()) return;
    // Moved out before the erase, which would otherwise destroy the request in use. It also leaves
    // the list before any listener runs, since a listener may send a new request and change the
    // list.
    std::unique_ptr<Request> owned = std::move(*it);
    m_requests.erase(it);

    const RegistrationRequestKind kind = owned->m_kind;
    if (!IsCurrent(*owned)) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"%S reply of a replaced request dropped",
                                        String(KindName(kind)));
        return;
    }
    if (bytes) {
        DispatchReply(kind, *bytes);
    } else {
        // The precise network error goes into the log only; DispatchError gets just the kind and
        // reports a general failure.
        String text(KindName(kind));
        text.Append(L" failed: ");
        text.Append(String(GetErrorMessage(static_cast<result>(code))));
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"%S", text);
        DispatchError(kind);
    }
}

void ActivationManager::DispatchReply(RegistrationRequestKind kind, const ByteBuffer& bytes)
{
    switch (kind) {
    case REQUEST_REGISTER: {
        RegisterReplyBody reply;
        const result r = reply.Construct(bytes);
        if (m_registrationListener == nullptr) return;
        // Three outcomes: an unreadable reply passes on its parse error, status 1 is success, and
        // any other status becomes ERROR_REFUSED.
        if (IsFailed(r)) {
            m_registrationListener->OnRegistrationFailed(r);
        } else if (reply.status == STATUS_OK) {
            m_registrationListener->OnRegistrationOk(reply.phoneNumber);
        } else {
            m_registrationListener->OnRegistrationFailed(ERROR_REFUSED);
        }
        return;
    }
    case REQUEST_ACTIVATE: {
        ActivateReplyBody reply;
        const result r = reply.Construct(bytes);
        if (IsFailed(r)) {
            if (m_activationListener != nullptr) m_activationListener->OnActivationFailed(r);
        } else if (reply.status == STATUS_OK && !reply.deviceKey.IsEmpty()) {
            // Called without a look at the listener, because the key has to be stored even when no
            // screen is there to be told.
            ActivationSucceeded(reply.deviceKey);
        } else if (m_activationListener != nullptr) {
            // A key is what the stream's challenge needs: an activation without one cannot work.
            m_activationListener->OnActivationFailed(ERROR_REFUSED);
        }
        return;
    }
    case REQUEST_DEACTIVATE: {
        DeactivateReplyBody reply;
        // An unreadable reply counts as not confirmed, just like a status other than 1, so a
        // listener that is set gets an answer either way.
        const bool confirmed = reply.Construct(bytes) == E_SUCCESS && reply.status == STATUS_OK;
        if (m_deactivationListener != nullptr) m_deactivationListener->OnDeactivationConfirmed(confirmed);
        return;
    }
    default: {
        GetDefaultCountryCodeReplyBody reply;
        // A country reply that cannot be read is dropped without a call, and DispatchError is
        // equally silent for this kind, so its listener hears of successes only.
        if (reply.Construct(bytes) == E_SUCCESS && m_ccListener != nullptr) {
            m_ccListener->OnCountryCodeReceived(reply.countryCode, reply.iddCode, reply.countryName);
        }
        return;
    }
    }
}

void ActivationManager::ActivationSucceeded(const String& deviceKey)
{
    PushMessageHandle* push = PushMessageHandle::GetInstance();
    if (push->IsPushTokenNotRegister(true)) {
        push->UpdatePhone();
    }
    // Stored before the listener is told: ActivationForm reacts by saving the account and starting
    // the stream, and the stream's challenge needs the key.
    TolvoApi::GetInstance()->SetDeviceKey(deviceKey);
    if (m_activationListener != nullptr) m_activationListener->OnActivationOk();
}

void ActivationManager::DispatchError(RegistrationRequestKind kind)
{
    switch (kind) {
    case REQUEST_REGISTER:
        if (m_registrationListener != nullptr) m_registrationListener->OnRegistrationFailed(ERROR_TRANSPORT);
        return;
    case REQUEST_ACTIVATE:
        if (m_activationListener != nullptr) m_activationListener->OnActivationFailed(ERROR_TRANSPORT);
        return;
    case REQUEST_DEACTIVATE:
        // A network error looks the same to this listener as a refusal by the service: both arrive
        // as false.
        if (m_deactivationListener != nullptr) m_deactivationListener->OnDeactivationConfirmed(false);
        return;
    default:
        return;
    }
}
