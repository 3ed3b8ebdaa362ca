/*
 * Forwards each engine request to the singleton or static function that does the work, so callers
 * need to know only IAppEngines. Get hands out the installed replacement if there is one, else a
 * single default object. The streaming connection is the exception to plain forwarding: the
 * default object owns it in m_socket, and it lives from CreateStreamConnection to
 * DeleteStreamConnection.
 */
#include "app/AppEngines.h"

#include <memory>

#include "app/AppScreenHost.h"
#include "common/DebugLog.h"
#include "common/Utils.h"
#include "conversation/ConversationManager.h"
#include "home/ContactsManager.h"
#include "home/UserContact.h"
#include "network/NetworkManager.h"
#include "network/SocketConnection.h"
#include "network/TolvoApi.h"
#include "network/UrlMaker.h"
#include "notification/NotificationFile.h"
#include "notification/NotificationHandle.h"
#include "notification/PushMessageHandle.h"
#include "pal/base/LongLong.h"

using namespace Osp::Base;
using namespace Osp::Base::Collection;

namespace {

IAppEngines* g_installed = nullptr;

}  // namespace

IAppEngines& AppEngines::Get()
{
    // Built at the first Get, even when a replacement is installed, and kept until the process
    // exits, so its connection survives a switch to another object and back.
    static AppEngines defaults;
    return g_installed != nullptr ? *g_installed : defaults;
}

void AppEngines::Set(IAppEngines* engines)
{
    // Only the pointer is kept, so a replacement must outlive its use or be taken out with
    // Set(nullptr) first.
    g_installed = engines;
}

int AppEngines::GetRegistrationState()
{
    return TolvoApi::GetInstance()->GetRegistrationState();
}

void AppEngines::SetRegistrationState(int state)
{
    // The state is cut to one byte: 3 stays 3, but 256 would become 0.
    TolvoApi::GetInstance()->SetRegistrationState(static_cast<unsigned char>(state));
}

result AppEngines::SaveAccountFile()
{
    return TolvoApi::GetInstance()->SaveFile();
}

void AppEngines::SetActualServer(int environment)
{
    UrlMaker::m_actualServer = static_cast<unsigned char>(environment);
}

bool AppEngines::SendRecentMessagesPoll()
{
    return NetworkManager::GetInstance()->SendGetData(UrlMaker::GetRecentMessages(),
                                                      ConversationManager::GetInstance()->GetMessageListenerN());
}

void AppEngines::DestroyNetworkManager()
{
    NetworkManager::DestroyInstance();
}

bool AppEngines::HasStreamConnection() const
{
    // Tells that a connection object exists, not that it is connected.
    return m_socket != nullptr;
}

void AppEngines::CreateStreamConnection()
{
    // Assigning here destroys an earlier connection, so callers check HasStreamConnection first if
    // they want to keep it.
    m_socket = std::make_unique<SocketConnection>();
    m_socket->ConnectToStreamServer();
}

void AppEngines::DeleteStreamConnection()
{
    m_socket.reset();
}

void AppEngines::InitPush()
{
    PushMessageHandle::GetInstance()->InitPush();
}

void AppEngines::HandlePushMessages(const String& text)
{
    // HandlePushMessages takes a pointer to a String it may change, so it gets a local one that
    // ends with this call.
    String payload(text);
    PushMessageHandle::GetInstance()->HandlePushMessages(&payload);
}

void AppEngines::ResetBadgeNumber()
{
    NotificationHandle::GetInstance()->ResetBadgeNumber();
}

void AppEngines::SaveNotificationFile()
{
    NotificationFile::SaveToFile();
}

void AppEngines::DestroyNotificationHandle()
{
    NotificationHandle::DestroyInstace();
}

IList* AppEngines::MakeContactConversationArgsN(const String& number)
{
    const UserContact* contact = ContactsManager::GetInstance()->GetTolvoContact(number);
    return contact != nullptr ? Utils::MakeConversationArgsN(*contact, number) : nullptr;
}

void AppEngines::ShareAddrbook()
{
    (void)ContactsManager::GetInstance()->ShareAddrbook();
}

void AppEngines::DestroyContactsManager()
{
    ContactsManager::DestroyInstance();
}

long long AppEngines::GenerateId(const String& phone)
{
    return ConversationManager::GenerateId(phone);
}

void AppEngines::SetIsOnBackground(bool background)
{
    ConversationManager::GetInstance()->SetIsOnBackground(background);
}

void AppEngines::RequestMessagesAndNotifications()
{
    ConversationManager::GetInstance()->RequestMessagesAndNotifications();
}

bool AppEngines::GetIsOnScreenOn()
{
    return ConversationManager::GetInstance()->GetIsOnScreenOn();
}

void AppEngines::SetIsOnScreenOn(bool on)
{
    ConversationManager::GetInstance()->SetIsOnScreenOn(on);
}

void AppEngines::DeleteAllConversations()
{
    ConversationManager::GetInstance()->DeleteAllConversations();
}

void AppEngines::DestroyConversationManager()
{
    ConversationManager::DestroyInstance();
    // Done after the messaging engine is gone, so the engine can no longer ask the host for a
    // popup once the kept one is dropped.
    AppScreenHost::Get().Reset();
}

void AppEngines::AttachScreenHost()
{
    ConversationManager::GetInstance()->SetScreenHost(&AppScreenHost::Get());
}

AppEngines::AppEngines() = default;

// Defined here, where SocketConnection is a complete type, because unique_ptr needs that to delete
// it.
AppEngines::~AppEngines() = default;
