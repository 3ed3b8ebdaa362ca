#include "app/AppEngines.h"

#include <memory>

#include "common/DebugLog.h"
#include "network/NetworkManager.h"
#include "network/SocketConnection.h"
#include "network/TolvoApi.h"
#include "network/UrlMaker.h"
#include "pal/base/LongLong.h"

using namespace Osp::Base;
using namespace Osp::Base::Collection;

// The engines behind this object are being connected one by one. Until an engine is part of the
// program, its operation here keeps the client consistent on its own: the engines' flags live in
// this object, and calls that only an engine could serve do nothing.

namespace {

constexpr long long SYNTHETIC_ID_BITS = 0x0000080800000000LL;

IAppEngines* g_installed = nullptr;

}  // namespace

IAppEngines& AppEngines::Get()
{
    static AppEngines defaults;
    return g_installed != nullptr ? *g_installed : defaults;
}

void AppEngines::Set(IAppEngines* engines)
{
    g_installed = engines;
}

int AppEngines::GetRegistrationState()
{
    return TolvoApi::GetInstance()->GetRegistrationState();
}

void AppEngines::SetRegistrationState(int state)
{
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
    return false;
}

void AppEngines::DestroyNetworkManager()
{
    NetworkManager::DestroyInstance();
}

bool AppEngines::HasStreamConnection() const
{
    return m_socket != nullptr;
}

void AppEngines::CreateStreamConnection()
{
    m_socket = std::make_unique<SocketConnection>();
    m_socket->ConnectToStreamServer();
}

void AppEngines::DeleteStreamConnection()
{
    m_socket.reset();
}

void AppEngines::InitPush() {}

void AppEngines::HandlePushMessages(const String&) {}

void AppEngines::ResetBadgeNumber() {}

void AppEngines::SaveNotificationFile() {}

void AppEngines::DestroyNotificationHandle() {}

IList* AppEngines::MakeContactConversationArgsN(const String&)
{
    return nullptr;
}

void AppEngines::ShareAddrbook() {}

void AppEngines::DestroyContactsManager() {}

long long AppEngines::GenerateId(const String& phone)
{
    if (phone.GetLength() == 0) {
        return 0;
    }
    String digits = phone;
    if (digits.StartsWith(L"+", 0)) {
        digits.Remove(0, 1);
    }
    long long value = 0;
    if (LongLong::Parse(digits, value) != E_SUCCESS) {
        value = 0;
    }
    return value | SYNTHETIC_ID_BITS;
}

void AppEngines::SetIsOnBackground(bool) {}

void AppEngines::RequestMessagesAndNotifications() {}

bool AppEngines::GetIsOnScreenOn()
{
    return m_screenOn;
}

void AppEngines::SetIsOnScreenOn(bool on)
{
    m_screenOn = on;
}

void AppEngines::DeleteAllConversations() {}

void AppEngines::DestroyConversationManager() {}

AppEngines::AppEngines() = default;

AppEngines::~AppEngines() = default;
