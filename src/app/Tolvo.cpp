/*
 * Drives the application's life: it opens the first screen by registration state, reacts to user
 * events and relaunches, and tears the engines down. Only an activated account goes on to the home
 * screen and sends START_STREAMING, which creates the streaming connection or, if one exists,
 * polls for messages. Launch arguments pass through argumentsTreated, which handles push text
 * itself and leaves conversation arguments in m_contactArgs for its caller to collect. CleanMemory
 * runs once per period of use, guarded by m_cleaned, which StartStreaming opens again.
 */
#include "app/Tolvo.h"

#include "app/AppEngines.h"
#include "app/AppUserEvent.h"
#include "common/DataManager.h"
#include "common/DebugLog.h"
#include "common/FormManager.h"
#include "common/SoundManager.h"
#include "common/TolvoConfiguration.h"
#include "common/TolvoForm.h"
#include "pal/base/Boolean.h"
#include "pal/base/Integer.h"
#include "pal/base/LongLong.h"
#include "pal/base/collection/ArrayList.h"
#include "settings/SettingsStore.h"

using namespace Osp::App;
using namespace Osp::Base;
using namespace Osp::Base::Collection;

namespace {

constexpr int PHONE_ARGUMENT = 2;
constexpr int CONVERSATION_ARGS_CAPACITY = 10;
constexpr int STATE_ACTIVATED = 3;

// Deletes the elements as well as the list, so it must not get a list whose elements are still
// used elsewhere. Null is accepted.
void DeleteList(IList* list)
{
    if (list != nullptr) {
        list->RemoveAll(true);
        delete list;
    }
}

// Element 2 of a launch list as text; null when absent or not a String.
const String* PhoneArgument(const IList* args)
{
    // Element 2 exists only when the list has at least three entries.
    if (args == nullptr || args->GetCount() <= PHONE_ARGUMENT) {
        return nullptr;
    }
    return dynamic_cast<const String*>(args->GetAt(PHONE_ARGUMENT));
}

bool FirstIsTrue(const IList* args)
{
    if (args == nullptr || args->GetCount() < 1) {
        return false;
    }
    // A first element that isn't a Boolean counts as false.
    const auto* flag = dynamic_cast<const Boolean*>(args->GetAt(0));
    return flag != nullptr && flag->value;
}

}  // namespace

Application* Tolvo::CreateInstance()
{
    return new Tolvo();
}

Tolvo::Tolvo() = default;

Tolvo::~Tolvo()
{
    // Frees conversation arguments that were built but never collected.
    DeleteList(m_contactArgs);
}

bool Tolvo::OnAppInitializing(AppRegistry&)
{
    IAppEngines& engines = AppEngines::Get();
    // Only 0..2 index the host tables; anything else stored falls back to the configured default.
    const int environment = TolvoConfiguration::GetInstance()->GetServerEnvironment();
    engines.SetActualServer(environment);
    DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"TOLVOSERVER - %d", environment);
    SoundManager::GetInstance()->VerifySilentAndVolume();
    engines.InitPush();
    engines.ResetBadgeNumber();
    OpenFirstScreen();
    return true;
}

void Tolvo::OpenFirstScreen()
{
    // The frame is passed along here because this is the first use of the navigator during
    // start-up.
    FormManager* navigator = FormManager::GetInstance(GetAppFrame());
    switch (AppEngines::Get().GetRegistrationState()) {
    case 0:
        (void)navigator->GoTo(FORM_MAIN, nullptr);
        return;
    case 1:
        (void)navigator->GoTo(FORM_REGISTRATION, nullptr);
        return;
    case 2:
        (void)navigator->GoTo(FORM_ACTIVATION, nullptr);
        return;
    // States other than 0, 1 and 2 go on to the home screen; the first three return before any
    // streaming starts.
    default:
        break;
    }
    IList* args = GetAppArgumentListN();
    const ArgsType type = argumentsTreated(args);
    // The launch list can go now, because the conversation arguments are a separate list in
    // m_contactArgs.
    DeleteList(args);
    // Still null when the number belongs to no service user; then just the home screen opens.
    IList* conversation = type == ARGS_PHONE ? m_contactArgs : nullptr;
    // The member lets go before the list is passed to GoTo, so neither argumentsTreated nor the
    // destructor deletes it a second time.
    m_contactArgs = nullptr;
    (void)navigator->GoTo(FORM_HOME, nullptr);
    if (conversation != nullptr) {
        (void)navigator->GoTo(FORM_CONVERSATION, conversation);
    }
    // Sent after the screens are opened; the request comes back through OnUserEventReceivedN.
    SendUserEvent(START_STREAMING, nullptr);
}

Tolvo::ArgsType Tolvo::argumentsTreated(IList* args)
{
    // Arguments left from an earlier launch are dropped first, so m_contactArgs can only belong to
    // this list.
    DeleteList(m_contactArgs);
    m_contactArgs = nullptr;
    const String* text = PhoneArgument(args);
    if (text == nullptr || text->GetLength() == 0) {
        return ARGS_NONE;
    }
    const char16_t c = (*text)[0];
    // The first character decides. Letters and '{' lie above '@' and mean push text, '0' to '9'
    // mean a phone number, and the rest, such as '+' or '@' itself, is ignored. So "600123" gives
    // ARGS_PHONE and "{..." gives ARGS_PUSH.
    if (c > u'@') {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"## argString %S", *text);
        AppEngines::Get().HandlePushMessages(*text);
        return ARGS_PUSH;
    }
    if (c >= u'0' && c <= u'9') {
        // May store null for an unknown number, yet ARGS_PHONE is still returned, so callers must
        // check m_contactArgs.
        m_contactArgs = AppEngines::Get().MakeContactConversationArgsN(*text);
        return ARGS_PHONE;
    }
    return ARGS_NONE;
}

void Tolvo::OnUserEventReceivedN(RequestId requestId, IList* args)
{
    DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Tolvo::OnUserEventReceivedN - Begin");
    switch (requestId) {
    case START_STREAMING:
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"START_STREAMING");
        StartStreaming();
        break;
    case FINISH_STREAMING:
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"FINISH_STREAMING");
        if (FirstIsTrue(args)) {
            AppEngines::Get().ShareAddrbook();
        }
        PollRecentMessages();
        break;
    case DELETE_STREAMING:
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"DELETE_STREAMING");
        DeleteStreaming(args);
        break;
    default:
        // Every id not listed in AppUserEvent is taken as a relaunch.
        Relaunch(args);
        break;
    }
    if (args != nullptr) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"REMOVE ARGS - true");
        // The list is freed here for every request, so the handlers above may read it but must
        // neither delete it nor pass it on.
        DeleteList(args);
    }
    DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Tolvo::OnUserEventReceivedN - End");
}

void Tolvo::StartStreaming()
{
    TolvoConfiguration* configuration = TolvoConfiguration::GetInstance();
    // A counter kept as text in the configuration and raised at each START_STREAMING: "7" becomes
    // "8", and a value that can't be parsed counts as 1, so "2" is stored.
    int gennum = 1;
    if (Integer::Parse(configuration->GetAttributeValue(CONFIGURATION_GENNUM), gennum) != E_SUCCESS) {
        gennum = 1;
    }
    String next;
    next.Append(gennum + 1);
    (void)configuration->SetAttributeValue(CONFIGURATION_GENNUM, next);

    IAppEngines& engines = AppEngines::Get();
    engines.AttachScreenHost();
    if (!engines.HasStreamConnection()) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"new SocketConnection");
        // A tear-down that kept the process running is over once the engines are in use again:
        // what this new run uses is torn down (and saved) at the end too.
        m_cleaned = false;
        engines.CreateStreamConnection();
        return;
    }
    DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__,
                                    L"START_STREAMING received but m_socket already created");
    // With a connection already there, one poll fetches recent messages instead of opening a
    // second stream.
    if (!engines.SendRecentMessagesPoll()) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__,
                                        L"error on NetworkManager::GetInstance()->SendGetData");
    }
}

void Tolvo::PollRecentMessages()
{
    (void)AppEngines::Get().SendRecentMessagesPoll();
}

void Tolvo::DeleteStreaming(IList* args)
{
    IAppEngines& engines = AppEngines::Get();
    engines.DeleteStreamConnection();
    // Changes the state in memory only; the account file is written in CleanMemory.
    engines.SetRegistrationState(0);
    if (FirstIsTrue(args)) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"terminating application");
        // The engines are not torn down here, as OnAppTerminating does it when the application
        // ends.
        Terminate();
        return;
    }
    // The application keeps running: first leave every screen that shows engine data (the welcome
    // screen clears the history), then tear the engines down.
    (void)FormManager::GetInstance(GetAppFrame())->GoTo(FORM_MAIN, nullptr);
    CleanMemory();
}

void Tolvo::Relaunch(IList* args)
{
    // The order matters: argumentsTreated runs only for an activated account, so push text is
    // ignored in other states. When it does run, push text has been dealt with by the time of this
    // return.
    if (AppEngines::Get().GetRegistrationState() != STATE_ACTIVATED || argumentsTreated(args) != ARGS_PHONE) {
        return;
    }
    IList* list = m_contactArgs;
    m_contactArgs = nullptr;
    if (list == nullptr) {
        // Can't be null here, since ARGS_PHONE is returned only for a non-empty String at element
        // 2. The copy serves as both the second and third argument below.
        const String phone = *PhoneArgument(args);
        auto* unknown = new ArrayList();
        unknown->Construct(CONVERSATION_ARGS_CAPACITY);
        unknown->Add(new LongLong(AppEngines::Get().GenerateId(phone)));
        unknown->Add(new String(phone));
        unknown->Add(new String(phone));
        list = unknown;
    }
    FormManager* navigator = FormManager::GetInstance(GetAppFrame());
    if (navigator->GetCurrentFormType() == FORM_CONVERSATION && navigator->GetCurrentForm() != nullptr) {
        (void)navigator->GetCurrentForm()->OnActivating(list);
        // OnActivating only borrows the list, so it is deleted here; on the other path it goes to
        // GoTo and is not touched again.
        DeleteList(list);
        return;
    }
    (void)navigator->GoTo(FORM_CONVERSATION, list);
}

void Tolvo::OnForeground()
{
    IAppEngines& engines = AppEngines::Get();
    if (engines.GetRegistrationState() != STATE_ACTIVATED) {
        return;
    }
    engines.SetIsOnBackground(false);
    engines.ResetBadgeNumber();
    SoundManager::GetInstance()->VerifySilentAndVolume();
    engines.RequestMessagesAndNotifications();
    FormManager* navigator = FormManager::GetInstance(GetAppFrame());
    const FormId current = navigator->GetCurrentFormType();
    // The flag is cleared only when one of these two screens is current; otherwise it stays set
    // for a later return to the foreground.
    if (engines.GetIsOnScreenOn() && (current == FORM_CONVERSATION || current == FORM_HOME)) {
        engines.SetIsOnScreenOn(false);
        if (TolvoForm* form = navigator->GetCurrentForm()) {
            form->OnUpdateListView();
        }
    }
}

void Tolvo::OnBackground()
{
    // Same condition as in OnForeground, so the engine isn't told of background changes before
    // activation.
    if (AppEngines::Get().GetRegistrationState() == STATE_ACTIVATED) {
        AppEngines::Get().SetIsOnBackground(true);
    }
}

void Tolvo::OnLowMemory()
{
    DebugLog::GetInstance()->LogMemory(__PRETTY_FUNCTION__, __LINE__);
}

void Tolvo::OnBatteryLevelChanged(BatteryLevel)
{
}

bool Tolvo::OnAppTerminating(AppRegistry&, bool forcedTermination)
{
    DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"forcedTermination: %d", forcedTermination);
    CleanMemory();
    // Outside CleanMemory, so settings are saved even when an earlier DeleteStreaming has already
    // torn the engines down.
    SettingsStore::GetInstance()->Save();
    return true;
}

void Tolvo::CleanMemory()
{
    if (m_cleaned) {
        return;
    }
    // Set before the work starts, so a nested or later call returns at once until StartStreaming
    // creates a new connection.
    m_cleaned = true;
    DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"begin");
    IAppEngines& engines = AppEngines::Get();
    // The connection uses the engines below; it goes first.
    engines.DeleteStreamConnection();
    // The badge and the notification file are dealt with while the notification handle still
    // exists; the default ResetBadgeNumber goes through its GetInstance.
    engines.ResetBadgeNumber();
    engines.SaveNotificationFile();
    engines.DestroyNotificationHandle();
    // The messaging engine hands the location-sharing choice back to the account store when it is
    // destroyed, so the account file is written after it.
    engines.DestroyConversationManager();
    (void)engines.SaveAccountFile();
    // Contacts and transport go after the messaging engine and the account file, with the network
    // manager the last of the engines.
    engines.DestroyContactsManager();
    engines.DestroyNetworkManager();
    (void)DataManager::GetInstance()->DeleteDraftMessages(String(""));
    // Follows the draft deletion, which still needs the instance.
    DataManager::DestroyInstance();
    DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"end");
}
