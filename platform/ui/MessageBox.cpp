#include "pal/ui/controls/MessageBox.h"

#include <algorithm>

#include "pal/runtime/EventLoop.h"
#include "pal/ui/controls/Form.h"
#include "ControlPeer_p.h"
#include "UiState_p.h"
#include "ViewNode_p.h"

namespace pal::ui::controls {

namespace {
// Real time the nested loop may wait for work in flight (loopback I/O) on the virtual clock.
constexpr long long NESTED_REAL_LIMIT_MS = 10000;
constexpr int MAX_CLOCK_STEPS = 100000;

// The answer a box gets when nobody presses a button: its first button, or "closed" without one.
int FirstButton(MessageBoxStyle style)
{
    switch (style) {
    case MSGBOX_STYLE_OK:
    case MSGBOX_STYLE_OKCANCEL:
        return MSGBOX_RESULT_OK;
    case MSGBOX_STYLE_YESNO:
    case MSGBOX_STYLE_YESNOCANCEL:
        return MSGBOX_RESULT_YES;
    case MSGBOX_STYLE_RETRYCANCEL:
        return MSGBOX_RESULT_RETRY;
    default:
        return MSGBOX_RESULT_CLOSE;
    }
}
}  // namespace

MessageBox::MessageBox() { Control::SetShowState(false); }

MessageBox::~MessageBox() = default;

result MessageBox::Construct(const pal::base::String& title, const pal::base::String& text, MessageBoxStyle style,
                             unsigned long timeout)
{
    if (style < MSGBOX_STYLE_NONE || style > MSGBOX_STYLE_RETRYCANCEL) {
        return E_INVALID_ARG;
    }
    m_title = title;
    m_text = text;
    m_style = style;
    m_timeout = timeout;
    Control::SetBounds(20, 250, Form::SCREEN_WIDTH - 40, 300);
    return E_SUCCESS;
}

result MessageBox::ShowAndWait(int& modalResult)
{
    if (m_waiting) {
        return E_INVALID_STATE;
    }
    auto& loop = pal::runtime::EventLoop::GetInstance();
    auto& ui = detail::UiState::Get();
    const std::uint64_t id = detail::ControlPeer::Id(*this);
    const size_t record = ui.MessageBoxJournal().size();
    ui.MessageBoxJournal().push_back({m_title, m_text, static_cast<int>(m_style), m_timeout, -1});

    m_waiting = true;
    m_answer = -1;
    Control::SetShowState(true);
    ui.PushMessageBox(id);
    ui.Presented();

    bool waitForTimeout = m_timeout > 0;
    if (!ui.MessageBoxAnswers().empty()) {
        const detail::MessageBoxAnswer answer = ui.MessageBoxAnswers().front();
        ui.MessageBoxAnswers().pop_front();
        if (!answer.timeOut) {
            m_answer = answer.modalResult;
            waitForTimeout = false;
        } else if (m_timeout == 0) {
            m_answer = MSGBOX_RESULT_CLOSE;  // a box without a time-out that is told to time out just closes
        }
    } else if (m_timeout == 0) {
        m_answer = FirstButton(m_style);
    }

    pal::runtime::EventLoop::TimerId timer = 0;
    if (m_answer < 0 && waitForTimeout) {
        timer = loop.AddTimer(static_cast<long long>(m_timeout), [id]() {
            if (auto* box = dynamic_cast<MessageBox*>(detail::UiState::Get().Find(id)); box != nullptr && box->m_answer < 0) {
                box->m_answer = MSGBOX_RESULT_CLOSE;
            }
        }, "MessageBox");
    }
    // The nested loop keeps events and timers going while the box is up. Virtual time never moves by
    // itself, so on it the box moves the clock, timer by timer, up to its own deadline.
    auto answered = [&ui, id, this]() { return !ui.IsAlive(id) || m_answer >= 0; };
    if (loop.IsVirtualTime()) {
        loop.RunNestedUntil(answered, NESTED_REAL_LIMIT_MS);
        for (int step = 0; !answered() && timer != 0 && loop.IsTimerArmed(timer) && step < MAX_CLOCK_STEPS; ++step) {
            long long deadline = 0;
            if (!loop.NextTimerDue(deadline)) {
                break;
            }
            loop.AdvanceClock(std::max(0LL, deadline - loop.NowMs()));
            loop.RunNestedUntil(answered, NESTED_REAL_LIMIT_MS);
        }
    } else {
        loop.RunNestedUntil(answered, -1);
    }
    if (!ui.IsAlive(id)) {
        modalResult = MSGBOX_RESULT_CLOSE;
        return E_SUCCESS;
    }
    if (timer != 0) {
        loop.CancelTimer(timer);
    }
    if (m_answer < 0) {
        m_answer = MSGBOX_RESULT_CLOSE;
    }
    ui.PopMessageBox(id);
    Control::SetShowState(false);
    m_waiting = false;
    modalResult = m_answer;
    if (record < ui.MessageBoxJournal().size()) {
        ui.MessageBoxJournal()[record].modalResult = m_answer;
    }
    return E_SUCCESS;
}

void MessageBox::Describe(detail::ViewNode& node) const
{
    node.kind = "MessageBox";
    node.text = m_text;
    node.background = pal::graphics::Color(255, 255, 255, 255);
    node.textColor = pal::graphics::Color(0, 0, 0, 255);
    node.textSize = 28;
    node.Prop("title", m_title.ToStdString());
    node.Prop("style", static_cast<int>(m_style));
    node.Prop("timeout", static_cast<int>(m_timeout));
}

}  // namespace pal::ui::controls
