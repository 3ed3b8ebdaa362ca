#pragma once
// Test hooks of the phone's SMS and push services (never used by the client).
#include <string>
#include <vector>

#include "pal/base/Result.h"

namespace pal::test {

class Sms {
public:
    // An SMS reaches the phone now: queued for every live manager with a listener (delivered from
    // the loop), else kept in the inbox only.
    static void Receive(const std::string& utf8Text, const std::string& sender = "Tolvo");
    // Every SMS that reached the phone, oldest first.
    static std::vector<std::string> Inbox();
    // Managers that currently listen.
    static int ListeningManagers();
};

class Push {
public:
    // The ids the next successful registrations hand out, in order (then the default ids again).
    static void ScriptRegistrationIds(const std::vector<std::string>& ids);
    // The next count accepted registrations fail with r (E_SERVICE_BUSY: "try again").
    static void FailNextRegistrations(pal::result r, int count = 1);
    // The next count RegisterPushService calls are refused at once with r.
    static void RefuseNextRegistrations(pal::result r, int count = 1);
    // Sets the phone's registered flag directly (ids handed out before stay valid).
    static void SetRegistered(bool registered);
    static bool IsRegistered();
    static int RegistrationRequests();
    static int UnregistrationRequests();
    // A push for this application: live while it runs, else unread with a notification.
    static void Receive(const std::string& utf8Text);
    static int UnreadCount();
    // Fetches now what the stand-in service sent to the phone (SMS and pushes); waits up to limitMs
    // of real time. False when no carrier address is set or the service could not be reached.
    [[nodiscard]] static bool SyncCarrier(int limitMs = 5000);
};

}  // namespace pal::test
