#pragma once
// The simulated phone's messaging state: the SMS inbox, the push registration of the application,
// the unread pushes, the live managers (by id, so a delivery queued for a manager that is gone is
// dropped) and the link to the stand-in service ("carrier"). Kept per device folder in
// "<device>/System/Messaging/phone.ini"; reloaded when the device folder changes.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pal/base/Result.h"
#include "pal/base/String.h"

namespace pal::messaging {

class PushManager;
class SmsManager;

namespace detail {

class PhoneMessaging {
public:
    static PhoneMessaging& Get();

    // Managers.
    std::uint64_t AddSmsManager(SmsManager& manager);
    void SetSmsListening(std::uint64_t id, bool listening);
    void RemoveSmsManager(std::uint64_t id);
    std::uint64_t AddPushManager(PushManager& manager);
    void RemovePushManager(std::uint64_t id);
    int ListeningSmsManagers();

    // SMS.
    void ReceiveSms(const pal::base::String& text, const pal::base::String& sender);
    std::vector<std::string> Inbox();

    // Push.
    bool IsRegistered();
    void SetRegistered(bool registered);
    result Register(std::uint64_t managerId, long& reqId);
    result Unregister(std::uint64_t managerId, long& reqId);
    void ReceivePush(const pal::base::String& text);
    // Hands the unread messages over (text, wall ticks in ms), oldest first.
    std::vector<std::pair<pal::base::String, long long>> TakeUnread();
    int UnreadCount();
    void ScriptIds(const std::vector<std::string>& ids);
    void FailNext(result r, int count);
    void RefuseNext(result r, int count);
    int RegistrationRequests();
    int UnregistrationRequests();

    // Carrier: one fetch of everything the service sent; done(ok) when it has finished.
    void FetchCarrier(std::function<void(bool)> done);

private:
    PhoneMessaging() = default;
    struct State;
    struct Carrier;

    State& Current();
    void Load(State& state);
    void Save();
    void UpdatePolling();
    void Poll();
    void HandleSmsEntries(const std::vector<std::string>& texts);
    void HandlePushEntries(const std::string& id, const std::vector<std::string>& texts);
    [[nodiscard]] pal::base::String NextId(State& state);

    std::unique_ptr<State> m_state;
    std::unique_ptr<Carrier> m_carrier;
    std::map<std::uint64_t, SmsManager*> m_smsManagers;
    std::map<std::uint64_t, bool> m_smsListening;
    std::map<std::uint64_t, PushManager*> m_pushManagers;
    std::uint64_t m_nextManagerId = 0;
    long m_nextRequestId = 0;
};

}  // namespace detail
}  // namespace pal::messaging
