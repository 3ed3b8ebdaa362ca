/*
 * Acts as the phone's messaging service: it keeps registrations, the SMS inbox and unread pushes,
 * and hands messages to the managers registered with it. State belongs to the current device root
 * and is saved to an ini file there after persistent changes. Answers and messages are posted to
 * the event loop, and each posted callback looks its manager up again by id, so one removed in
 * between is skipped. If a carrier address is set, a one-shot timer drives fetches from it, and
 * new entries take the same path as injected messages.
 */
#include "PhoneMessaging_p.h"

#include <QByteArray>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QSettings>
#include <QUrl>
#include <QUrlQuery>

#include "pal/app/NotificationManager.h"
#include "pal/base/DateTime.h"
#include "pal/io/DeviceRoot.h"
#include "pal/messaging/PushManager.h"
#include "pal/messaging/PushMessage.h"
#include "pal/messaging/SmsManager.h"
#include "pal/messaging/SmsMessage.h"
#include "pal/runtime/EventLoop.h"
#include "pal/system/DeviceModel.h"
#include "pal/system/SystemTime.h"

namespace pal::messaging::detail {

using pal::base::String;
using pal::runtime::EventLoop;

namespace {

// Counted from the end of one polling fetch to the start of the next, as the timer is rearmed only
// then.
constexpr long long CARRIER_POLL_INTERVAL_MS = 1000;
constexpr int CARRIER_REQUEST_TIMEOUT_MS = 5000;
constexpr const char* STATE_FILE = "/System/Messaging/phone.ini";
// Carrier SMS entries are read for their text alone, so they all get this sender.
constexpr const char* SMS_SENDER = "Tolvo";

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

pal::base::DateTime Now()
{
    pal::base::DateTime now;
    (void)pal::system::SystemTime::GetCurrentTime(pal::system::UTC_TIME, now);
    return now;
}

// Trimmed, so a setting of blanks counts as unset.
std::string Setting(const char* key)
{
    String value = pal::system::DeviceModel::GetInstance().GetSetting(String(key), String());
    value.Trim();
    return value.ToStdString();
}

// The "text" members of the entries of an admin answer's array, in order; false when the answer is
// not what the admin interface sends.
bool ReadTexts(const QByteArray& body, const char* arrayKey, std::vector<std::string>& texts)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject() || !document.object().value(QLatin1String(arrayKey)).isArray()) {
        return false;
    }
    // An entry without a text adds an empty string rather than being skipped. Positions must match
    // the carrier's list, because the seen counters are indexes into it.
    for (const QJsonValue& entry : document.object().value(QLatin1String(arrayKey)).toArray()) {
        texts.push_back(entry.toObject().value(QLatin1String("text")).toString().toStdString());
    }
    return true;
}

}  // namespace

// Everything that belongs to one device root. Current replaces the whole object when the root
// changes, which also drops the test scripts and request counters.
struct PhoneMessaging::State {
    std::string root;
    bool registered = false;
    int nextDefaultId = 1;
    std::string tag;                   // makes this phone's default ids its own
    std::vector<std::string> ids;      // handed out since the last unregistration
    std::vector<std::pair<std::string, long long>> unread;
    std::vector<std::string> inbox;
    // How many entries of the carrier's SMS list were already taken; entries past this count are
    // new.
    int carrierSmsSeen = 0;
    // The same count for each registration id, as every id has its own list.
    std::map<std::string, int> carrierPushSeen;
    // Test scripts; not kept in the file.
    std::deque<std::string> scriptedIds;
    // Failures are delivered later through the manager's callback, while refusals are returned by
    // Register itself and get no callback.
    result failResult = E_SUCCESS;
    int failCount = 0;
    result refuseResult = E_SUCCESS;
    int refuseCount = 0;
    int registrations = 0;
    int unregistrations = 0;
};

struct PhoneMessaging::Carrier {
    std::unique_ptr<QNetworkAccessManager> network;
    // 0 means no timer is held.
    EventLoop::TimerId timer = 0;
    int fetchesInFlight = 0;
};

PhoneMessaging& PhoneMessaging::Get()
{
    static PhoneMessaging instance;
    return instance;
}

// Loads the state on first use and again whenever the device root differs. A reference from here
// dies with such a change, so posted callbacks call this anew instead of capturing the state.
PhoneMessaging::State& PhoneMessaging::Current()
{
    const std::string root = pal::io::DeviceRoot::GetRoot();
    if (!m_state || m_state->root != root) {
        m_state = std::make_unique<State>();
        m_state->root = root;
        Load(*m_state);
    }
    return *m_state;
}

// Expects a fresh State, since list entries are appended. A missing file leaves the defaults: not
// registered, next id 1, empty lists.
void PhoneMessaging::Load(State& state)
{
    QSettings file(Q(state.root + STATE_FILE), QSettings::IniFormat);
    state.registered = file.value("push/registered", false).toBool();
    state.nextDefaultId = file.value("push/next", 1).toInt();
    state.tag = file.value("push/tag").toString().toStdString();
    for (const QString& id : file.value("push/ids").toStringList()) {
        state.ids.push_back(id.toStdString());
    }
    const int unread = file.beginReadArray("unread");
    for (int i = 0; i < unread; ++i) {
        file.setArrayIndex(i);
        state.unread.emplace_back(file.value("text").toString().toStdString(), file.value("ticks").toLongLong());
    }
    file.endArray();
    for (const QString& text : file.value("sms/inbox").toStringList()) {
        state.inbox.push_back(text.toStdString());
    }
    state.carrierSmsSeen = file.value("carrier/sms_seen", 0).toInt();
    file.beginGroup("carrier_push_seen");
    for (const QString& key : file.childKeys()) {
        state.carrierPushSeen[QByteArray::fromHex(key.toLatin1()).toStdString()] = file.value(key).toInt();
    }
    file.endGroup();
}

// Rewrites the whole file from the current state. Key names and formats must stay in step with
// Load.
void PhoneMessaging::Save()
{
    const State& state = Current();
    QDir().mkpath(Q(state.root + "/System/Messaging"));
    QSettings file(Q(state.root + STATE_FILE), QSettings::IniFormat);
    // Without this, keys of entries no longer in the state would stay in the file.
    file.clear();
    file.setValue("push/registered", state.registered);
    file.setValue("push/next", state.nextDefaultId);
    file.setValue("push/tag", Q(state.tag));
    QStringList ids;
    for (const std::string& id : state.ids) ids << Q(id);
    file.setValue("push/ids", ids);
    file.beginWriteArray("unread", static_cast<int>(state.unread.size()));
    for (std::size_t i = 0; i < state.unread.size(); ++i) {
        file.setArrayIndex(static_cast<int>(i));
        file.setValue("text", Q(state.unread[i].first));
        file.setValue("ticks", state.unread[i].second);
    }
    file.endArray();
    QStringList inbox;
    for (const std::string& text : state.inbox) inbox << Q(text);
    file.setValue("sms/inbox", inbox);
    file.setValue("carrier/sms_seen", state.carrierSmsSeen);
    file.beginGroup("carrier_push_seen");
    for (const auto& [id, seen] : state.carrierPushSeen) {
        // Ids may hold characters a settings key cannot.
        file.setValue(QString::fromLatin1(QByteArray::fromStdString(id).toHex()), seen);
    }
    file.endGroup();
    file.sync();
}

// A new manager starts out not listening, so polling needs no update until SetSmsListening.
std::uint64_t PhoneMessaging::AddSmsManager(SmsManager& manager)
{
    (void)Current();
    const std::uint64_t id = ++m_nextManagerId;
    m_smsManagers[id] = &manager;
    m_smsListening[id] = false;
    return id;
}

// An unknown id changes nothing; the check keeps a removed manager from gaining a listening entry
// again.
void PhoneMessaging::SetSmsListening(std::uint64_t id, bool listening)
{
    if (m_smsManagers.count(id) != 0) {
        m_smsListening[id] = listening;
    }
    UpdatePolling();
}

void PhoneMessaging::RemoveSmsManager(std::uint64_t id)
{
    m_smsManagers.erase(id);
    m_smsListening.erase(id);
    UpdatePolling();
}

// Unlike an SMS manager, a push manager counts for polling at once, provided there are
// registration ids.
std::uint64_t PhoneMessaging::AddPushManager(PushManager& manager)
{
    (void)Current();
    const std::uint64_t id = ++m_nextManagerId;
    m_pushManagers[id] = &manager;
    UpdatePolling();
    return id;
}

void PhoneMessaging::RemovePushManager(std::uint64_t id)
{
    m_pushManagers.erase(id);
    UpdatePolling();
}

int PhoneMessaging::ListeningSmsManagers()
{
    int count = 0;
    for (const auto& entry : m_smsListening) {
        count += entry.second ? 1 : 0;
    }
    return count;
}

// Stores and saves the text whether or not anyone listens, then posts one delivery for each
// listening manager. The receive time is taken once, so all of them see the same one.
void PhoneMessaging::ReceiveSms(const String& text, const String& sender)
{
    State& state = Current();
    state.inbox.push_back(text.ToStdString());
    Save();
    const pal::base::DateTime received = Now();
    for (const auto& [id, listening] : m_smsListening) {
        if (!listening) continue;
        const std::uint64_t managerId = id;
        EventLoop::GetInstance().Post([this, managerId, text, sender, received]() {
            // The manager may have been removed or have stopped listening since the post; either
            // way it gets nothing.
            auto it = m_smsManagers.find(managerId);
            if (it == m_smsManagers.end() || !m_smsListening[managerId]) return;
            SmsMessage message;
            (void)message.SetText(text);
            message.SetIncoming(sender, received);
            it->second->Deliver(message);
        });
    }
}

std::vector<std::string> PhoneMessaging::Inbox() { return Current().inbox; }

bool PhoneMessaging::IsRegistered() { return Current().registered; }

void PhoneMessaging::SetRegistered(bool registered)
{
    Current().registered = registered;
    Save();
}

// Scripted ids go first and do not advance the counter. A default id joins the counter and the
// phone's random hex tag, for example REG-1-3fa2 and then REG-2-3fa2. The caller must save, as
// both counter and tag may have changed.
String PhoneMessaging::NextId(State& state)
{
    if (!state.scriptedIds.empty()) {
        const std::string id = state.scriptedIds.front();
        state.scriptedIds.pop_front();
        return String(id);
    }
    if (state.tag.empty()) {
        state.tag = QString::number(QRandomGenerator::system()->generate(), 16).toStdString();
    }
    return String("REG-" + std::to_string(state.nextDefaultId++) + "-" + state.tag);
}

// Counts the request even when it is refused. A refusal leaves reqId untouched; otherwise the
// answer arrives later under the reqId set here.
result PhoneMessaging::Register(std::uint64_t managerId, long& reqId)
{
    State& state = Current();
    ++state.registrations;
    if (state.refuseCount > 0) {
        --state.refuseCount;
        return state.refuseResult;
    }
    reqId = ++m_nextRequestId;
    const long request = reqId;
    // Posted so that the caller has its reqId before the answer comes.
    EventLoop::GetInstance().Post([this, managerId, request]() {
        State& current = Current();
        result r = E_SUCCESS;
        String id;
        // A scripted failure uses up one count and leaves registration and ids as they were.
        if (current.failCount > 0) {
            --current.failCount;
            r = current.failResult;
        } else {
            id = NextId(current);
            current.registered = true;
            current.ids.push_back(id.ToStdString());
            Save();
        }
        // The registration is already saved at this point, so it stands even if the manager that
        // asked is gone.
        auto it = m_pushManagers.find(managerId);
        if (it != m_pushManagers.end()) {
            it->second->DeliverRegistered(request, id, r);
        }
        // The first id can be what makes polling worthwhile.
        UpdatePolling();
    });
    return E_SUCCESS;
}

// Drops all ids of the phone, not just those the asking manager received. The carrier's seen
// counts stay, so an id that is handed out again does not replay old pushes.
result PhoneMessaging::Unregister(std::uint64_t managerId, long& reqId)
{
    ++Current().unregistrations;
    reqId = ++m_nextRequestId;
    const long request = reqId;
    EventLoop::GetInstance().Post([this, managerId, request]() {
        State& current = Current();
        current.registered = false;
        current.ids.clear();
        Save();
        auto it = m_pushManagers.find(managerId);
        if (it != m_pushManagers.end()) {
            it->second->DeliverUnregistered(request, E_SUCCESS);
        }
        UpdatePolling();
    });
    return E_SUCCESS;
}

// With no push manager, the text is saved as unread and shown as a notification; otherwise every
// manager present now gets a posted delivery and nothing is kept as unread.
void PhoneMessaging::ReceivePush(const String& text)
{
    State& state = Current();
    if (m_pushManagers.empty()) {
        long long ticks = 0;
        (void)pal::system::SystemTime::GetTicks(ticks);
        state.unread.emplace_back(text.ToStdString(), ticks);
        Save();
        // The badge grows from its present number, not from the unread count: a badge of 2 becomes
        // 3.
        pal::app::NotificationManager notifications;
        (void)notifications.Construct();
        (void)notifications.Notify(text, notifications.GetBadgeNumber() + 1, text);
        return;
    }
    const pal::base::DateTime received = Now();
    for (const auto& entry : m_pushManagers) {
        const std::uint64_t managerId = entry.first;
        EventLoop::GetInstance().Post([this, managerId, text, received]() {
            auto it = m_pushManagers.find(managerId);
            if (it == m_pushManagers.end()) return;
            const PushMessage message(text, received);
            it->second->DeliverMessage(message);
        });
    }
}

// Hands over the unread pushes and forgets them, so a second call returns nothing. The file is
// written only if there was something to remove.
std::vector<std::pair<String, long long>> PhoneMessaging::TakeUnread()
{
    State& state = Current();
    std::vector<std::pair<String, long long>> taken;
    for (const auto& [text, ticks] : state.unread) {
        taken.emplace_back(String(text), ticks);
    }
    if (!state.unread.empty()) {
        state.unread.clear();
        Save();
    }
    return taken;
}

int PhoneMessaging::UnreadCount() { return static_cast<int>(Current().unread.size()); }

// Replaces ids still waiting from an earlier script.
void PhoneMessaging::ScriptIds(const std::vector<std::string>& ids)
{
    State& state = Current();
    state.scriptedIds.assign(ids.begin(), ids.end());
}

void PhoneMessaging::FailNext(result r, int count)
{
    Current().failResult = r;
    Current().failCount = count;
}

void PhoneMessaging::RefuseNext(result r, int count)
{
    Current().refuseResult = r;
    Current().refuseCount = count;
}

int PhoneMessaging::RegistrationRequests() { return Current().registrations; }
int PhoneMessaging::UnregistrationRequests() { return Current().unregistrations; }

// Brings the timer in line with the present need; call it after anything that affects listeners,
// managers or ids. Polling is wanted when a carrier address is set and there is either a listening
// SMS manager or a push manager together with at least one id.
void PhoneMessaging::UpdatePolling()
{
    if (!m_carrier) m_carrier = std::make_unique<Carrier>();
    EventLoop& loop = EventLoop::GetInstance();
    const bool wanted = !Setting("CarrierAddress").empty() &&
                        (ListeningSmsManagers() > 0 || (!m_pushManagers.empty() && !Current().ids.empty()));
    const bool armed = m_carrier->timer != 0 && loop.IsTimerArmed(m_carrier->timer);
    // No timer is added during a fetch, which keeps polls from piling up; Poll's completion
    // callback comes back here to arm the next.
    if (wanted && !armed && m_carrier->fetchesInFlight == 0) {
        m_carrier->timer = loop.AddTimer(CARRIER_POLL_INTERVAL_MS, [this]() { Poll(); }, "CarrierPoll");
    } else if (!wanted && armed) {
        loop.CancelTimer(m_carrier->timer);
        m_carrier->timer = 0;
    }
}

void PhoneMessaging::Poll()
{
    // The timer has fired, so its id is dropped before the fetch begins.
    m_carrier->timer = 0;
    FetchCarrier([this](bool) { UpdatePolling(); });
}

// Asks the carrier for SMS and for the pushes of each id, then calls done once with whether all
// requests succeeded. done is never called from inside this method: with no address it is posted
// with false, with nothing to ask with true.
void PhoneMessaging::FetchCarrier(std::function<void(bool)> done)
{
    if (!m_carrier) m_carrier = std::make_unique<Carrier>();
    const std::string address = Setting("CarrierAddress");
    State& state = Current();
    if (address.empty()) {
        EventLoop::GetInstance().Post([done]() { done(false); });
        return;
    }
    if (!m_carrier->network) m_carrier->network = std::make_unique<QNetworkAccessManager>();

    // Shared by the replies of one fetch; the last of them to finish reports for all.
    struct Fetch {
        int pending = 0;
        bool ok = true;
        std::function<void(bool)> done;
    };
    auto fetch = std::make_shared<Fetch>();
    fetch->done = std::move(done);
    // Kept by value to detect a root change while a request is under way.
    const std::string root = state.root;

    // Starts one GET and counts it both in this fetch and in the carrier's total. apply sees the
    // body only if the request succeeded and the root is unchanged.
    auto request = [&](const QString& path, const QString& key, const QString& value,
                       std::function<void(const QByteArray&)> apply) {
        QUrl url(Q(address) + path);
        QUrlQuery query;
        query.addQueryItem(key, value);
        url.setQuery(query);
        QNetworkRequest httpRequest(url);
        httpRequest.setTransferTimeout(CARRIER_REQUEST_TIMEOUT_MS);
        QNetworkReply* reply = m_carrier->network->get(httpRequest);
        // Tells the event loop that work is outstanding until the reply ends it with this token.
        const EventLoop::OperationToken token = EventLoop::GetInstance().BeginOperation("carrier fetch");
        ++fetch->pending;
        ++m_carrier->fetchesInFlight;
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, token, fetch, root, apply]() {
            EventLoop::CallbackScope scope;
            const bool ok = reply->error() == QNetworkReply::NoError;
            const QByteArray body = reply->readAll();
            reply->deleteLater();
            // Must come before done, because UpdatePolling arms no timer while this is above 0.
            --m_carrier->fetchesInFlight;
            // A device that went away in the meantime gets nothing.
            if (ok && Current().root == root) {
                apply(body);
            }
            // One failed request makes the whole fetch fail, though the other replies are still
            // applied.
            fetch->ok = fetch->ok && ok;
            EventLoop::GetInstance().EndOperation(token);
            if (--fetch->pending == 0) fetch->done(fetch->ok);
        });
    };

    const std::string number = Setting("PhoneNumber");
    if (!number.empty()) {
        request("/admin/sms", "phone", Q(number), [this](const QByteArray& body) {
            std::vector<std::string> texts;
            if (ReadTexts(body, "sms", texts)) HandleSmsEntries(texts);
        });
    }
    for (const std::string& id : state.ids) {
        request("/admin/push", "token", Q(id), [this, id](const QByteArray& body) {
            std::vector<std::string> texts;
            if (ReadTexts(body, "push", texts)) HandlePushEntries(id, texts);
        });
    }
    if (fetch->pending == 0) {
        EventLoop::GetInstance().Post([fetch]() { fetch->done(true); });
    }
}

// The list is taken as growing at its end. With 2 seen and 5 texts, indexes 2, 3 and 4 are
// received and the count becomes 5; a list of the same length or shorter changes nothing.
void PhoneMessaging::HandleSmsEntries(const std::vector<std::string>& texts)
{
    State& state = Current();
    const int seen = state.carrierSmsSeen;
    if (static_cast<int>(texts.size()) <= seen) return;
    // Raised and saved before delivery, so an entry is not received again by a later fetch.
    state.carrierSmsSeen = static_cast<int>(texts.size());
    Save();
    for (std::size_t i = static_cast<std::size_t>(seen); i < texts.size(); ++i) {
        ReceiveSms(String(texts[i]), String(SMS_SENDER));
    }
}

// Works as for SMS, but with a count for each id; an id met for the first time starts at 0, so its
// whole list is new.
void PhoneMessaging::HandlePushEntries(const std::string& id, const std::vector<std::string>& texts)
{
    State& state = Current();
    const int seen = state.carrierPushSeen[id];
    if (static_cast<int>(texts.size()) <= seen) return;
    state.carrierPushSeen[id] = static_cast<int>(texts.size());
    Save();
    for (std::size_t i = static_cast<std::size_t>(seen); i < texts.size(); ++i) {
        ReceivePush(String(texts[i]));
    }
}

}  // namespace pal::messaging::detail
