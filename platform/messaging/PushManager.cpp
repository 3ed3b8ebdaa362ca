/*
 * Connects one application's push listeners to the phone-wide messaging state. Construct enrols
 * the object there and keeps the id it gets. The register and unregister calls pass that id on,
 * and the Deliver methods forward outcomes and incoming pushes to the listeners. Unread pushes go
 * the other way: the application asks for them and gets them as a list.
 */
#include "pal/messaging/PushManager.h"

#include "PhoneMessaging_p.h"
#include "pal/base/collection/ArrayList.h"
#include "pal/messaging/IPushEventListener.h"
#include "pal/messaging/IPushManagerListener.h"
#include "pal/messaging/PushMessage.h"
#include "pal/runtime/EventLoop.h"

namespace pal::messaging {

namespace {

// Ticks are milliseconds since 1970-01-01, so 86400000 becomes 2 January 1970.
pal::base::DateTime FromWallTicks(long long ticks)
{
    pal::base::DateTime time;
    (void)time.SetValue(1970, 1, 1);
    (void)time.AddMilliseconds(ticks);
    return time;
}

}  // namespace

PushManager::~PushManager()
{
    if (m_constructed) {
        detail::PhoneMessaging::Get().RemovePushManager(m_id);
    }
}

result PushManager::Construct(IPushManagerListener& managerListener, IPushEventListener& eventListener)
{
    if (m_constructed) {
        return E_INVALID_STATE;
    }
    m_pManagerListener = &managerListener;
    m_pEventListener = &eventListener;
    // The shared state holds this object's address from here on, so the object must not move; the
    // destructor takes the entry out again.
    m_id = detail::PhoneMessaging::Get().AddPushManager(*this);
    m_constructed = true;
    return E_SUCCESS;
}

// Asks about the phone, not this object, so it also answers before Construct.
bool PushManager::IsPushServiceRegistered() const
{
    return detail::PhoneMessaging::Get().IsRegistered();
}

result PushManager::RegisterPushService(pal::base::RequestId& reqId)
{
    if (!m_constructed) {
        return E_INVALID_STATE;
    }
    return detail::PhoneMessaging::Get().Register(m_id, reqId);
}

result PushManager::UnregisterPushService(pal::base::RequestId& reqId)
{
    if (!m_constructed) {
        return E_INVALID_STATE;
    }
    return detail::PhoneMessaging::Get().Unregister(m_id, reqId);
}

pal::base::collection::IList* PushManager::GetUnreadMessagesN()
{
    const auto unread = detail::PhoneMessaging::Get().TakeUnread();
    // No unread pushes give null, not an empty list. Otherwise the list and its messages are new
    // objects with no pointer kept here, so the caller must free both.
    if (unread.empty()) {
        return nullptr;
    }
    auto* list = new pal::base::collection::ArrayList();
    (void)list->Construct(static_cast<int>(unread.size()));
    for (const auto& [text, ticks] : unread) {
        (void)list->Add(new PushMessage(text, FromWallTicks(ticks)));
    }
    return list;
}

void PushManager::DeliverRegistered(pal::base::RequestId reqId, const pal::base::String& registrationId, result r)
{
    // Empty on success; on failure the same text fills both text arguments of the listener call.
    const pal::base::String code = r == E_SUCCESS ? pal::base::String() : pal::base::String(GetErrorMessage(r));
    m_pManagerListener->OnPushServiceRegistered(reqId, registrationId, r, code, code);
}

void PushManager::DeliverUnregistered(pal::base::RequestId reqId, result r)
{
    const pal::base::String code = r == E_SUCCESS ? pal::base::String() : pal::base::String(GetErrorMessage(r));
    m_pManagerListener->OnPushServiceUnregistered(reqId, r, code, code);
}

void PushManager::DeliverMessage(const PushMessage& message) { m_pEventListener->OnPushMessageReceived(message); }

}  // namespace pal::messaging
