#pragma once
// A modal message. ShowAndWait shows the box over everything and runs a nested event loop, which
// keeps delivering events and timers, until a button is pressed or the time-out passes; then the
// box is hidden and modalResult tells which. Under the test harness the answer comes from the
// answers queued beforehand (pal::test::ui::MessageBoxes); without one, a box with a time-out waits
// for it on the virtual clock and a box without one is answered with its first button.
#include "pal/ui/Control.h"

namespace pal::ui::controls {

enum MessageBoxStyle {
    MSGBOX_STYLE_NONE = 0,  // no button: closes by time-out only
    MSGBOX_STYLE_OK = 1,
    MSGBOX_STYLE_OKCANCEL = 2,
    MSGBOX_STYLE_YESNO = 3,
    MSGBOX_STYLE_YESNOCANCEL = 4,
    MSGBOX_STYLE_RETRYCANCEL = 5,
};

enum MessageBoxModalResult {
    MSGBOX_RESULT_CLOSE = 0,  // timed out or closed without a button
    MSGBOX_RESULT_OK = 1,
    MSGBOX_RESULT_CANCEL = 2,
    MSGBOX_RESULT_YES = 3,
    MSGBOX_RESULT_NO = 4,
    MSGBOX_RESULT_RETRY = 5,
};

class MessageBox : public Control {
public:
    MessageBox();
    ~MessageBox() override;

    // timeout in milliseconds; 0 means none.
    result Construct(const pal::base::String& title, const pal::base::String& text,
                     MessageBoxStyle style = MSGBOX_STYLE_NONE, unsigned long timeout = 0);
    result ShowAndWait(int& modalResult);
    pal::base::String GetTitleText() const { return m_title; }
    pal::base::String GetText() const { return m_text; }
    MessageBoxStyle GetMessageBoxStyle() const { return m_style; }
    unsigned long GetTimeout() const { return m_timeout; }

private:
    friend class detail::ControlPeer;
    void Describe(detail::ViewNode& node) const override;

    pal::base::String m_title;
    pal::base::String m_text;
    MessageBoxStyle m_style = MSGBOX_STYLE_NONE;
    unsigned long m_timeout = 0;
    bool m_waiting = false;
    int m_answer = -1;
};

}  // namespace pal::ui::controls
