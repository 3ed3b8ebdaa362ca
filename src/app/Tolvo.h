#pragma once
// The application object: start-up and tear-down order, the first screen from the registration
// state, the launch arguments (a phone number opens its conversation, a push text goes to the push
// handler), and the streaming connection, driven by the AppUserEvent ids.
#include "Osp.h"
#include "pal/app/AppRegistry.h"
#include "pal/app/Application.h"
#include "pal/base/String.h"
#include "pal/base/collection/IList.h"
#include "pal/system/IScreenEventListener.h"

class Tolvo : public Osp::App::Application, public Osp::System::IScreenEventListener {
public:
    enum ArgsType { ARGS_NONE = 0, ARGS_PHONE = 1, ARGS_PUSH = 3 };

    static Osp::App::Application* CreateInstance();

    Tolvo();
    ~Tolvo() override;

    bool OnAppInitializing(Osp::App::AppRegistry& appRegistry) override;
    bool OnAppTerminating(Osp::App::AppRegistry& appRegistry, bool forcedTermination = false) override;
    void OnForeground() override;
    void OnBackground() override;
    void OnLowMemory() override;
    void OnBatteryLevelChanged(Osp::App::BatteryLevel batteryLevel) override;
    void OnUserEventReceivedN(Osp::Base::RequestId requestId, Osp::Base::Collection::IList* args) override;
    void OnScreenOn() override {}
    void OnScreenOff() override {}

    // Element 2 of the launch arguments: a text starting above '@' is a push text (handed on), a
    // digit string a phone number (its service contact looked up), anything else nothing.
    ArgsType argumentsTreated(Osp::Base::Collection::IList* args);
    // The ordered tear-down of the engines; runs once per process.
    void CleanMemory();

private:
    void StartStreaming();
    void PollRecentMessages();
    void DeleteStreaming(Osp::Base::Collection::IList* args);
    void Relaunch(Osp::Base::Collection::IList* args);
    void OpenFirstScreen();

    // The conversation arguments of the contact found by argumentsTreated, built at the lookup:
    // the contact itself lives in a list that the contacts manager may rebuild. Owned.
    Osp::Base::Collection::IList* m_contactArgs = nullptr;
    bool m_cleaned = false;
};
