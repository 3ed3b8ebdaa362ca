#pragma once
// The welcome screen of a phone without an account: the welcome picture, the version, the privacy
// link and, before the phone-number screen opens, the consent to reading the contact list. Opened
// with [Boolean true] it tells that the account was unregistered. Each opening empties the account
// file.
#include <memory>

#include "Osp.h"
#include "common/TolvoForm.h"
#include "pal/ui/IActionEventListener.h"
#include "pal/ui/ITouchEventListener.h"
#include "pal/ui/controls/Label.h"
#include "pal/ui/controls/Popup.h"

class MainForm : public TolvoForm, public Osp::Ui::IActionEventListener, public Osp::Ui::ITouchEventListener {
public:
    enum Action {
        ACTION_NEXT = 100,
        ACTION_CONSENT_OK = 101,
        ACTION_CONSENT_REFUSED = 102,
        ACTION_EXPLANATION_OK = 103,
        ACTION_UNREGISTERED_OK = 104,
    };
    enum PopupId { POPUP_CONSENT = 0, POPUP_EXPLANATION = 1, POPUP_UNREGISTERED = 2, POPUP_COUNT = 3 };

    MainForm();
    ~MainForm() override;

    result OnInitializing() override;
    result OnTerminating() override;
    result OnDraw() override;
    result OnActivating(Osp::Base::Collection::IList* args) override;
    result OnDeactivating() override;
    void OnActionPerformed(const Osp::Ui::Control& source, int actionId) override;
    void OnTouchPressed(const Osp::Ui::Control& source, const Osp::Graphics::Point& currentPosition,
                        const Osp::Ui::TouchEventInfo& touchInfo) override;
    void OnTouchReleased(const Osp::Ui::Control&, const Osp::Graphics::Point&, const Osp::Ui::TouchEventInfo&) override {}

    // Builds the popup when it does not exist, then shows it.
    void ShowPopup(int popup);
    // Hides and releases it, then redraws the screen.
    void HidePopup(int popup);

private:
    Osp::Ui::Controls::Popup* BuildPopupN(int popup);

    Osp::Ui::Controls::Label* m_privacyLabel = nullptr;
    std::unique_ptr<Osp::Ui::Controls::Popup> m_popups[POPUP_COUNT];
};
