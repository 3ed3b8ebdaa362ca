#pragma once
// The activation-code screen: the four-digit code the service sent by SMS, typed or captured from the
// incoming SMS, submitted with the activate request. On success the account becomes active, the
// home screen opens and the stream starts. While the screen exists it receives every incoming SMS;
// one that arrives while another screen covers it is submitted when it shows again. The back key
// starts over with a new device id.
#include <memory>

#include "Osp.h"
#include "activation/IActivationListener.h"
#include "common/TolvoForm.h"
#include "pal/base/runtime/ITimerEventListener.h"
#include "pal/base/runtime/Timer.h"
#include "pal/messaging/ISmsListener.h"
#include "pal/messaging/ISmsMessageEventListener.h"
#include "pal/messaging/SmsManager.h"
#include "pal/ui/IActionEventListener.h"
#include "pal/ui/IKeypadEventListener.h"
#include "pal/ui/IOrientationEventListener.h"
#include "pal/ui/IScrollPanelEventListener.h"
#include "pal/ui/ITouchEventListener.h"
#include "pal/ui/controls/EditField.h"
#include "pal/ui/controls/IFormBackEventListener.h"
#include "pal/ui/controls/Popup.h"
#include "pal/ui/controls/ScrollPanel.h"

class ActivationManager;

class ActivationForm : public TolvoForm,
                       public Osp::Ui::IActionEventListener,
                       public Osp::Ui::IScrollPanelEventListener,
                       public Osp::Ui::ITouchEventListener,
                       public Osp::Ui::IOrientationEventListener,
                       public Osp::Ui::IKeypadEventListener,
                       public Osp::Base::Runtime::ITimerEventListener,
                       public Osp::Ui::Controls::IFormBackEventListener,
                       public Osp::Messaging::ISmsListener,
                       public Osp::Messaging::ISmsMessageEventListener,
                       public IActivationListener {
public:
    enum Action { ACTION_SUBMIT = 100, ACTION_CODE_OK = 101, ACTION_NETWORK_OK = 102 };
    enum PopupId { POPUP_ENTER_CODE = 0, POPUP_NETWORK = 1, POPUP_WAIT = 2, POPUP_COUNT = 3 };
    static constexpr int ACTIVATION_TIMEOUT_MS = 20000;
    static constexpr int MIN_CODE_LENGTH = 4;
    static constexpr const wchar_t* CODE_PHRASE = L"Your Tolvo code is";

    ActivationForm();
    ~ActivationForm() override;

    // The service's code in an SMS: the run of exactly four ASCII digits that follows the phrase;
    // only when there is none there, the first such run elsewhere in the text. Empty when the phrase
    // (exact letter case) is missing or no run is found.
    static Osp::Base::String CaptureCode(const Osp::Base::String& smsText);

    result OnInitializing() override;
    result OnTerminating() override;
    result OnDraw() override;
    result OnActivating(Osp::Base::Collection::IList* args) override;
    result OnDeactivating() override;
    void OnActionPerformed(const Osp::Ui::Control& source, int actionId) override;
    // ACTION_SUBMIT: a code captured while the screen was covered.
    void OnUserEventReceivedN(Osp::Base::RequestId requestId, Osp::Base::Collection::IList* pArgs) override;
    void OnOtherControlSelected(const Osp::Ui::Control& source) override;
    void OnTouchPressed(const Osp::Ui::Control& source, const Osp::Graphics::Point& currentPosition,
                        const Osp::Ui::TouchEventInfo& touchInfo) override;
    void OnTouchReleased(const Osp::Ui::Control&, const Osp::Graphics::Point&, const Osp::Ui::TouchEventInfo&) override {}
    void OnKeypadClosed(Osp::Ui::Control& source) override;
    void OnKeypadOpened(Osp::Ui::Control& source) override;
    void OnKeypadActionPerformed(Osp::Ui::Control&, Osp::Ui::KeypadAction) override {}
    void OnOrientationChanged(const Osp::Ui::Control& source, Osp::Ui::OrientationStatus status) override;
    void OnTimerExpired(Osp::Base::Runtime::Timer& timer) override;
    void OnFormBackRequested(Osp::Ui::Controls::Form& source) override;
    void OnSmsMessageSent(result) override {}
    void OnSmsMessageReceived(Osp::Messaging::SmsMessage* pMessage) override;
    void OnActivationOk() override;
    void OnActivationFailed(unsigned long code) override;

    void showPopup(int popup, const Osp::Base::String& text = Osp::Base::String());
    void hidePopup(int popup);

private:
    void Submit();
    Osp::Ui::Controls::Popup* BuildPopupN(int popup);

    bool m_keypadOpen = false;
    bool m_codePending = false;  // a captured code waits for the screen to show again
    Osp::Ui::Controls::ScrollPanel* m_scrollPanel = nullptr;
    Osp::Ui::Controls::EditField* m_codeField = nullptr;
    std::unique_ptr<Osp::Ui::Controls::Popup> m_popups[POPUP_COUNT];
    Osp::Messaging::SmsManager m_smsManager;
    ActivationManager* m_manager = nullptr;
    std::unique_ptr<Osp::Base::Runtime::Timer> m_timer;
};
