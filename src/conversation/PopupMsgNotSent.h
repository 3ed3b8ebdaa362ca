#pragma once
// The popup that tells the user an outgoing message could not be sent, with Cancel and Retry. The
// messaging engine's host creates it for a copy of the failed message, builds it, shows it and keeps
// it until it shows the next one: the buttons only hide it (deleting it from a button callback is
// safe too). Retry sends a new copy through the engine and opens that conversation.
#include "Osp.h"
#include "conversation/MessageObject.h"
#include "pal/ui/IActionEventListener.h"
#include "pal/ui/controls/Button.h"
#include "pal/ui/controls/Popup.h"

class PopupMsgNotSent : public Osp::Ui::Controls::Popup, public Osp::Ui::IActionEventListener {
public:
    enum ActionId {
        ACTION_CANCEL = 101,
        ACTION_RETRY = 102,
    };

    explicit PopupMsgNotSent(MessageObject& message);
    ~PopupMsgNotSent() override = default;

    // Builds the popup from its layout and names the recipient; the popup is left hidden.
    result Construct();
    void OnActionPerformed(const Osp::Ui::Control& source, int actionId) override;

private:
    void Close();
    void Retry();

    Osp::Ui::Controls::Button* m_retryButton = nullptr;
    Osp::Ui::Controls::Button* m_cancelButton = nullptr;
    MessageObject m_message;
};
