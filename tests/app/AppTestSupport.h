#pragma once
// Shared pieces of the application tests: a phone with the widget application and a fresh device,
// screens that record what the navigator does to them, and engines that record what the
// application object asks of them.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Osp.h"
#include "app/AppEngines.h"
#include "app/IAppEngines.h"
#include "common/FormId.h"
#include "common/FormMgrImpl.h"
#include "common/TolvoForm.h"
#include "pal/base/collection/IList.h"
#include "pal/test/TestDevice.h"

namespace apptest {

// What happened, in order: "create 7", "activate 2 [42,Ann,5551234]", "deactivate 2", "destroy 11",
// and the engines' calls by name.
std::vector<std::string>& Journal();
// The texts of a list's elements, as "[a,b,c]" ("" for null).
std::string DescribeList(const Osp::Base::Collection::IList* list);

// A counted element for checking that argument lists are freed.
struct Counted : pal::base::Object {
    static inline int alive = 0;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
};
Osp::Base::Collection::IList* NewCountedList(int count);

// A screen of the real table (resource and flags) that records its calls and refuses on request.
class RecordingScreen : public TolvoForm {
public:
    static inline std::set<long> refuseActivation;
    static inline std::set<long> refuseDeactivation;
    // Screens that register the navigator as their back-key listener.
    static inline std::set<long> navigatorBack;

    explicit RecordingScreen(long id);
    ~RecordingScreen() override;
    result OnInitializing() override;
    result OnActivating(Osp::Base::Collection::IList* args) override;
    result OnDeactivating() override;
    void OnUpdateListView() override;
    void RefreshScreen() override;

    long GetId() const { return m_id; }

private:
    long m_id;
};

// Installs RecordingScreen for every id except those in real (which keep their own class).
void UseRecordingScreens(std::set<long> real = {});

class RecordingEngines : public IAppEngines {
public:
    int state = 3;
    bool stream = false;
    bool screenOn = false;
    bool pollSucceeds = true;
    // Numbers of service users and the conversation arguments they give.
    std::vector<std::string> knownNumbers;

    int GetRegistrationState() override { return state; }
    void SetRegistrationState(int s) override;
    result SaveAccountFile() override;
    void SetActualServer(int environment) override;
    bool SendRecentMessagesPoll() override;
    void DestroyNetworkManager() override { Journal().push_back("destroy network"); }
    bool HasStreamConnection() const override { return stream; }
    void CreateStreamConnection() override;
    void DeleteStreamConnection() override;
    void InitPush() override { Journal().push_back("init push"); }
    void HandlePushMessages(const pal::base::String& text) override;
    void ResetBadgeNumber() override { Journal().push_back("reset badge"); }
    void SaveNotificationFile() override { Journal().push_back("save notifications"); }
    void DestroyNotificationHandle() override { Journal().push_back("destroy notifications"); }
    Osp::Base::Collection::IList* MakeContactConversationArgsN(const pal::base::String& number) override;
    void ShareAddrbook() override { Journal().push_back("share address book"); }
    void DestroyContactsManager() override { Journal().push_back("destroy contacts"); }
    long long GenerateId(const pal::base::String& phone) override;
    void SetIsOnBackground(bool background) override;
    void RequestMessagesAndNotifications() override { Journal().push_back("request messages"); }
    bool GetIsOnScreenOn() override { return screenOn; }
    void SetIsOnScreenOn(bool on) override;
    void DeleteAllConversations() override { Journal().push_back("delete all conversations"); }
    void DestroyConversationManager() override { Journal().push_back("destroy conversations"); }
};

// The calls of the journal that start with prefix, in order.
std::vector<std::string> JournalOf(const std::string& prefix);
int CountOf(const std::string& entry);

// A fresh phone; ends the application and drops the client's singletons at the end.
class AppFixture : public ::testing::Test {
protected:
    AppFixture();
    ~AppFixture() override;

    // Writes a device file (folders created).
    void WriteDeviceFile(const char* devicePath, const std::string& content);
    std::string ReadDeviceFile(const char* devicePath);
    // The account file with the registration state on its first line.
    void SeedAccountFile(int state);

    FormMgrImpl* Navigator();
    std::vector<long> Stack() { return Navigator()->GetStack(); }

    std::unique_ptr<pal::test::TestDevice> m_device;
    RecordingEngines m_engines;
};

}  // namespace apptest
