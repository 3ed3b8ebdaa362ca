#pragma once
// The phone-number screen: the country (detected from the SIM by the service, or picked), the typed
// number, its confirmation and the register request. On success the values that were sent are
// stored and the activation-code screen opens. One timer serves both waits: 10 s for the country,
// then 20 s for each register request (m_registerPending tells them apart).
#include <memory>

#include "Osp.h"
#include "activation/ICcListener.h"
#include "activation/IRegistrationListener.h"
#include "common/TolvoForm.h"
#include "pal/base/runtime/ITimerEventListener.h"
#include "pal/base/runtime/Timer.h"
#include "pal/ui/IActionEventListener.h"
#include "pal/ui/IKeypadEventListener.h"
#include "pal/ui/IOrientationEventListener.h"
#include "pal/ui/IScrollPanelEventListener.h"
#include "pal/ui/ITouchEventListener.h"
#include "pal/ui/controls/EditField.h"
#include "pal/ui/controls/Label.h"
#include "pal/ui/controls/Popup.h"
#include "pal/ui/controls/ScrollPanel.h"

class ActivationManager;

class RegistrationForm : public TolvoForm,
                         public Osp::Ui::IActionEventListener,
                         public Osp::Ui::ITouchEventListener,
                         public Osp::Ui::IScrollPanelEventListener,
                         public Osp::Ui::IOrientationEventListener,
                         public Osp::Ui::IKeypadEventListener,
                         public Osp::Base::Runtime::ITimerEventListener,
                         public IRegistrationListener,
                         public ICcListener {
public:
    enum Action {
        ACTION_NEXT = 100,
        ACTION_APPROVE = 101,
        ACTION_CANCEL = 102,
        ACTION_UNAVAILABLE_OK = 104,
        ACTION_CONNECTION_OK = 105,
        ACTION_INVALID_OK = 106,
    };
    enum PopupId {
        POPUP_UNAVAILABLE = 0,
        POPUP_VERIFICATION = 1,
        POPUP_CONNECTION = 2,
        POPUP_INVALID_NUMBER = 3,
        POPUP_WAIT = 4,
        POPUP_COUNT = 5,
    };
    static constexpr int COUNTRY_DETECTION_TIMEOUT_MS = 10000;
    static constexpr int REGISTER_TIMEOUT_MS = 20000;
    static constexpr int MIN_FULL_NUMBER_LENGTH = 8;
    static constexpr int MAX_FULL_NUMBER_LENGTH = 16;
    static constexpr const wchar_t* DEBUG_CODE = L"20486";

    RegistrationForm();
    ~RegistrationForm() override;

    result OnInitializing() override;
    result OnTerminating() override;
    result OnDraw() override;
    result OnActivating(Osp::Base::Collection::IList* args) override;

    void OnActionPerformed(const Osp::Ui::Control& source, int actionId) override;
    void OnTouchPressed(const Osp::Ui::Control& source, const Osp::Graphics::Point& currentPosition,
                        const Osp::Ui::TouchEventInfo& touchInfo) override;
    void OnTouchReleased(const Osp::Ui::Control&, const Osp::Graphics::Point&, const Osp::Ui::TouchEventInfo&) override {}
    void OnOtherControlSelected(const Osp::Ui::Control& source) override;
    void OnKeypadOpened(Osp::Ui::Control& source) override;
    void OnKeypadClosed(Osp::Ui::Control& source) override;
    void OnKeypadActionPerformed(Osp::Ui::Control&, Osp::Ui::KeypadAction) override {}
    void OnOrientationChanged(const Osp::Ui::Control& source, Osp::Ui::OrientationStatus status) override;
    void OnTimerExpired(Osp::Base::Runtime::Timer& timer) override;
    void OnRegistrationOk(Osp::Base::String& phoneNumber) override;
    void OnRegistrationFailed(unsigned long code) override;
    void OnCountryCodeReceived(Osp::Base::String& countryCode, Osp::Base::String& iddCode,
                               Osp::Base::String& countryName) override;

    void ShowPopup(int popup, const Osp::Base::String& text = Osp::Base::String());
    // Hides and releases the popup (the wait popup also stops the timer), then redraws.
    void HidePopup(int popup);

    // Whether idd + number (digits only) may be registered: a length of 8 to 16 and not one digit
    // repeated. digits receives the number without blanks and dashes.
    [[nodiscard]] static bool IsValidNumber(const Osp::Base::String& iddCode, const Osp::Base::String& typed,
                                            Osp::Base::String& digits);

private:
    void Approve();
    void SetCountry(const Osp::Base::String& iddCode, const Osp::Base::String& name, const Osp::Base::String& isoCode);
    Osp::Ui::Controls::Popup* BuildPopupN(int popup);
    void StartTimer(int milliseconds);

    bool m_registerPending = false;
    bool m_keypadOpen = false;
    bool m_countryPressed = false;
    Osp::Ui::Controls::ScrollPanel* m_scrollPanel = nullptr;
    Osp::Ui::Controls::Label* m_countryLabel = nullptr;
    Osp::Ui::Controls::EditField* m_numberField = nullptr;
    std::unique_ptr<Osp::Ui::Controls::Popup> m_popups[POPUP_COUNT];
    Osp::Base::String m_iddCode;
    Osp::Base::String m_countryCode;
    // What the register request in flight carried; stored when it succeeds.
    Osp::Base::String m_sentIddCode;
    Osp::Base::String m_sentCountryCode;
    Osp::Base::String m_sentNumber;
    ActivationManager* m_manager = nullptr;
    std::unique_ptr<Osp::Base::Runtime::Timer> m_timer;
    bool m_firstDraw = true;
};
