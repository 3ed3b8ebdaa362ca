/*
 * Lets tests play the part of the network: they inject texts and pushes, script registration
 * outcomes and read back counters. Nearly everything forwards to the one PhoneMessaging instance,
 * so these hooks act on the same state as the managers. SyncCarrier differs in that it runs the
 * event loop until a carrier fetch has answered.
 */
#include "pal/messaging/MessagingTestHooks.h"

#include <memory>
#include <utility>

#include "PhoneMessaging_p.h"
#include "pal/runtime/EventLoop.h"

namespace pal::test {

using pal::messaging::detail::PhoneMessaging;

// The text is in the inbox on return, but listening managers get it only when the event loop runs.
void Sms::Receive(const std::string& utf8Text, const std::string& sender)
{
    PhoneMessaging::Get().ReceiveSms(pal::base::String(utf8Text), pal::base::String(sender));
}

std::vector<std::string> Sms::Inbox() { return PhoneMessaging::Get().Inbox(); }

int Sms::ListeningManagers() { return PhoneMessaging::Get().ListeningSmsManagers(); }

void Push::ScriptRegistrationIds(const std::vector<std::string>& ids) { PhoneMessaging::Get().ScriptIds(ids); }

void Push::FailNextRegistrations(pal::result r, int count) { PhoneMessaging::Get().FailNext(r, count); }

void Push::RefuseNextRegistrations(pal::result r, int count) { PhoneMessaging::Get().RefuseNext(r, count); }

void Push::SetRegistered(bool registered) { PhoneMessaging::Get().SetRegistered(registered); }

bool Push::IsRegistered() { return PhoneMessaging::Get().IsRegistered(); }

int Push::RegistrationRequests() { return PhoneMessaging::Get().RegistrationRequests(); }

int Push::UnregistrationRequests() { return PhoneMessaging::Get().UnregistrationRequests(); }

void Push::Receive(const std::string& utf8Text) { PhoneMessaging::Get().ReceivePush(pal::base::String(utf8Text)); }

int Push::UnreadCount() { return PhoneMessaging::Get().UnreadCount(); }

// True only if the fetch answered within limitMs and succeeded; a timeout, a failed request or an
// empty carrier address gives false. Messages fetched may still be waiting in the event loop for
// delivery.
bool Push::SyncCarrier(int limitMs)
{
    // Shared, so an answer after the limit finds its flags alive.
    auto outcome = std::make_shared<std::pair<bool, bool>>(false, false);
    PhoneMessaging::Get().FetchCarrier([outcome](bool fetched) {
        outcome->first = true;
        outcome->second = fetched;
    });
    const bool returned =
        pal::runtime::EventLoop::GetInstance().RunUntil([outcome]() { return outcome->first; }, limitMs);
    return returned && outcome->second;
}

}  // namespace pal::test
