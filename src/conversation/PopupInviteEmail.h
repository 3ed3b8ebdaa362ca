#pragma once
// The popup that offers to invite by e-mail a recipient who no longer uses the service. The
// conversation screen owns it: it builds it once, relabels it for each number it is shown for and
// deletes it on the user event FORM_EVENT_HIDE_INVITE_POPUP that No sends to the current screen (Yes
// only hides it, so it stays built for the next time).
#include "Osp.h"
#include "pal/base/String.h"
#include "pal/ui/IActionEventListener.h"
#include "pal/ui/controls/Button.h"
#include "pal/ui/controls/Popup.h"

class PopupInviteEmail : public Osp::Ui::Controls::Popup, public Osp::Ui::IActionEventListener {
public:
    enum ActionId {
        ACTION_YES = 0,
        ACTION_NO = 1,
    };

    explicit PopupInviteEmail(Osp::Base::String phone);
    ~PopupInviteEmail() override = default;

    // Builds the popup from its layout and labels it for the constructor's number; left hidden.
    result Construct();
    // Labels the popup anew for another number.
    void SetPhone(const Osp::Base::String& phone);
    // The address the invitation goes to (may be empty: the composer then opens without one).
    void SetEmail(const Osp::Base::String& email) { m_email = email; }
    void OnActionPerformed(const Osp::Ui::Control& source, int actionId) override;

private:
    void UpdateLabel();

    Osp::Base::String m_email;
    Osp::Ui::Controls::Button* m_yesButton = nullptr;
    Osp::Ui::Controls::Button* m_noButton = nullptr;
    Osp::Base::String m_phone;
};
