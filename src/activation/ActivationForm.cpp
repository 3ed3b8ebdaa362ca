/*
 * Takes an activation code from the edit field or an incoming SMS and sends it through
 * ActivationManager. Both ways end in Submit, which checks the digits, sends the request, starts
 * the timer and shows the wait popup; OnActivationOk, OnActivationFailed or OnTimerExpired then
 * ends the wait. OnInitializing has to run first, since it sets m_manager, which Submit uses
 * unchecked. Popups are built when first shown and destroyed when hidden, and hiding the wait
 * popup drops the timer with it.
 */
#include "activation/ActivationForm.h"

#include "activation/ActivationManager.h"
#include "activation/RegistrationUi.h"
#include "common/DebugLog.h"
#include "common/FormManager.h"
#include "network/TolvoApi.h"
#include "pal/app/Application.h"
#include "pal/messaging/SmsMessage.h"
#include "pal/ui/controls/Label.h"

using Osp::Base::String;
using Osp::Graphics::Rectangle;
using namespace Osp::Ui;
using namespace Osp::Ui::Controls;

namespace {

constexpr int CODE_LENGTH = 4;
constexpr int TEXT_SIZE = 27;
constexpr long START_STREAMING_EVENT = 0;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The first run of exactly CODE_LENGTH digits in text[from, to); -1 when none.
int FindCodeRun(const String& text, int from, int to)
{
    int i = from;
    while (i < to) {
        if (!IsDigit(text[i])) {
            ++i;
            continue;
        }
        // Measured to the end of the text, not to the limit, so a run that crosses the limit is
        // seen at its full length and then refused by end <= to.
        int end = i;
        while (end < text.GetLength() && IsDigit(text[end])) ++end;
        // Refuses the tail of a longer run when the search starts inside it: in "12345" from index
        // 1 there are four digits left, but the character before them is a digit too.
        const bool boundedBefore = i == 0 || !IsDigit(text[i - 1]);
        if (boundedBefore && end - i == CODE_LENGTH && end <= to) return i;
        // Skips the whole run, so the last four digits of a longer number are not taken for a
        // code.
        i = end;
    }
    return -1;
}

}  // namespace

ActivationForm::ActivationForm() : TolvoForm(String(L"ACTIVATION_FORM"), false, false) {}

ActivationForm::~ActivationForm() = default;

String ActivationForm::CaptureCode(const String& smsText)
{
    int phrase = -1;
    if (smsText.IndexOf(String(CODE_PHRASE), 0, phrase) != E_SUCCESS || phrase < 0) return String();
    const int afterPhrase = phrase + String(CODE_PHRASE).GetLength();
    // The text after the phrase has priority: in "1234 Your Tolvo code is 5678" the phrase starts
    // at 5 and ends before 23, the search from 23 finds the run at 24, and the code is 5678.
    int start = FindCodeRun(smsText, afterPhrase, smsText.GetLength());
    // Reached when nothing fits behind the phrase, as in "1234: Your Tolvo code is above", where
    // the run at 0 is taken.
    if (start < 0) start = FindCodeRun(smsText, 0, phrase);
    String code;
    if (start >= 0) (void)smsText.SubString(start, CODE_LENGTH, code);
    return code;
}

result ActivationForm::OnInitializing()
{
    m_keypadOpen = false;
    (void)m_smsManager.Construct(*this);
    (void)m_smsManager.AddSmsMessageEventListener(*this);
    RegistrationUi::SetUpNextFooter(*this, *this);

    m_scrollPanel = dynamic_cast<ScrollPanel*>(GetControl(String(L"IDC_SCROLLPANEL1"), true));
    // Without a scroll panel the controls are looked up in the form itself; OnDraw makes the same
    // choice.
    Container& panel = m_scrollPanel != nullptr ? static_cast<Container&>(*m_scrollPanel) : *this;
    if (Control* noCode = panel.GetControl(String(L"IDC_LABEL2"), true)) (void)noCode->AddTouchEventListener(*this);
    m_codeField = dynamic_cast<EditField*>(panel.GetControl(String(L"IDC_EDITFIELD1"), true));
    if (m_codeField != nullptr) {
        (void)m_codeField->AddScrollPanelEventListener(*this);
        (void)m_codeField->AddKeypadEventListener(*this);
        RegistrationUi::SetUpEditField(*m_codeField);
    }
    m_manager = ActivationManager::GetInstance();
    // The manager keeps a plain pointer to this form. The destructor of IActivationListener
    // withdraws it, so OnTerminating need not.
    m_manager->SetActivationListener(this);
    (void)AddOrientationEventListener(*this);
    SetFormBackEventListener(this);
    return E_SUCCESS;
}

result ActivationForm::OnTerminating()
{
    // The timer goes first, so no expiry can build a popup again after they are dropped.
    m_timer.reset();
    for (auto& popup : m_popups) popup.reset();
    return E_SUCCESS;
}

result ActivationForm::OnActivating(Osp::Base::Collection::IList*)
{
    m_keypadOpen = false;
    TolvoApi::GetInstance()->SetRegistrationState(TolvoApi::REGISTRATION_WAITING_CODE);
    if (m_codePending) {
        // Cleared before the event is sent, so one captured code is submitted once however often
        // the screen is shown again.
        m_codePending = false;
        // After the transition has finished: submitting may change the screen.
        (void)SendUserEvent(ACTION_SUBMIT, nullptr);
    }
    return E_SUCCESS;
}

result ActivationForm::OnDeactivating()
{
    // Stops the timeout while another screen is in front. The request is not cancelled, and its
    // outcome can still arrive through the listener.
    m_timer.reset();
    return E_SUCCESS;
}

void ActivationForm::OnUserEventReceivedN(Osp::Base::RequestId requestId, Osp::Base::Collection::IList* pArgs)
{
    TolvoForm::OnUserEventReceivedN(requestId, pArgs);
    if (requestId == ACTION_SUBMIT) Submit();
}

void ActivationForm::OnSmsMessageReceived(Osp::Messaging::SmsMessage* pMessage)
{
    if (pMessage == nullptr) return;
    const String code = CaptureCode(pMessage->GetText());
    // Empty for a message that has no phrase or no code; such an SMS leaves the typed text alone.
    if (code.IsEmpty()) return;
    DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"activation code received by SMS");
    if (m_codeField != nullptr) {
        (void)m_codeField->SetText(code);
        (void)m_codeField->Draw();
        (void)m_codeField->Show();
    }
    // The code is already in the field, so a flag is enough: OnActivating sends the submit event,
    // and Submit reads the field then.
    if (FormManager::GetInstance()->GetCurrentForm() != this) {
        m_codePending = true;
        return;
    }
    OnActionPerformed(*this, ACTION_SUBMIT);
}

void ActivationForm::OnActionPerformed(const Control&, int actionId)
{
    switch (actionId) {
    case ACTION_SUBMIT:
        Submit();
        return;
    case ACTION_CODE_OK:
        hidePopup(POPUP_ENTER_CODE);
        return;
    case ACTION_NETWORK_OK:
        hidePopup(POPUP_NETWORK);
        return;
    default:
        return;
    }
}

void ActivationForm::Submit()
{
    String code;
    const String typed = m_codeField != nullptr ? m_codeField->GetText() : String();
    // A missing field counts as empty text and ends in the same popup as a code of fewer than four
    // digits.
    if (!RegistrationUi::ToDigits(typed, code) || code.GetLength() < MIN_CODE_LENGTH) {
        showPopup(POPUP_ENTER_CODE);
        return;
    }
    // A failure here means the request did not go out. The manager makes no listener call in that
    // case, so the popup has to be shown from here.
    if (m_manager->MakeActivation(code) != E_SUCCESS) {
        showPopup(POPUP_NETWORK);
        return;
    }
    // A second submit reuses the running timer and starts it again with the full 20 seconds; a new
    // one is made only after hidePopup or OnDeactivating has dropped it.
    if (!m_timer) {
        m_timer = std::make_unique<Osp::Base::Runtime::Timer>();
        (void)m_timer->Construct(*this);
    }
    (void)m_timer->Start(ACTIVATION_TIMEOUT_MS);
    showPopup(POPUP_WAIT, String(L"Activating..."));
}

void ActivationForm::OnActivationOk()
{
    TolvoApi* api = TolvoApi::GetInstance();
    // Set before SaveFile, so that the account is saved after its state has become active.
    api->SetRegistrationState(TolvoApi::REGISTRATION_ACTIVATED);
    const result r = api->SaveFile();
    // A failed save is only logged; the user still goes on to the home screen.
    if (IsFailed(r)) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"account not saved: %s", String(GetErrorMessage(r)));
    }
    // The navigation destroys this screen: nothing of it is touched afterwards.
    (void)FormManager::GetInstance()->GoTo(FORM_HOME);
    Osp::App::Application* application = Osp::App::Application::GetInstance();
    if (application != nullptr) (void)application->SendUserEvent(START_STREAMING_EVENT, nullptr);
}

void ActivationForm::OnActivationFailed(unsigned long code)
{
    // Hidden first, because this also drops the timer, which could otherwise expire and bring up a
    // second popup.
    hidePopup(POPUP_WAIT);
    // Everything but a transport error asks for the code again, including a refused code and a
    // reply that could not be parsed.
    showPopup(code == ActivationManager::ERROR_TRANSPORT ? POPUP_NETWORK : POPUP_ENTER_CODE);
}

void ActivationForm::OnTimerExpired(Osp::Base::Runtime::Timer&)
{
    // Only the waiting ends here. The request stays in flight, and a success that comes late still
    // reaches OnActivationOk.
    hidePopup(POPUP_WAIT);
    showPopup(POPUP_ENTER_CODE);
}

void ActivationForm::OnFormBackRequested(Form&)
{
    // ActivationManager compares device ids, so once the id has changed, a late reply to a
    // register or activate request sent under the old one is dropped.
    TolvoApi::GetInstance()->GenerateUdid(true);
    (void)FormManager::GetInstance()->GoTo(FORM_REGISTRATION);
}

void ActivationForm::OnTouchPressed(const Control& source, const Osp::Graphics::Point&, const TouchEventInfo&)
{
    if (source.GetName().Equals(String(L"IDC_LABEL2"), true)) (void)FormManager::GetInstance()->GoTo(FORM_NOCODE);
}

void ActivationForm::OnOtherControlSelected(const Control&)
{
    if (m_scrollPanel != nullptr) (void)m_scrollPanel->CloseOverlayWindow();
    if (m_codeField != nullptr) (void)m_codeField->SetText(m_codeField->GetText());
    RequestRedraw();
}

void ActivationForm::OnKeypadOpened(Control&)
{
    m_keypadOpen = true;
    RequestRedraw();
}

void ActivationForm::OnKeypadClosed(Control&)
{
    m_keypadOpen = false;
    RequestRedraw();
}

void ActivationForm::OnOrientationChanged(const Control&, OrientationStatus)
{
    if (m_codeField != nullptr) (void)m_codeField->HideKeypad();
}

result ActivationForm::OnDraw()
{
    Container& panel = m_scrollPanel != nullptr ? static_cast<Container&>(*m_scrollPanel) : *this;
    const OrientationStatus status = GetOrientationStatus();
    // The four orientations are reduced to two: upside-down portrait counts as portrait, and any
    // other status is passed on as landscape.
    const bool portrait = status == ORIENTATION_STATUS_PORTRAIT || status == ORIENTATION_STATUS_PORTRAIT_REVERSE;
    RegistrationUi::SetFieldBackground(dynamic_cast<Label*>(panel.GetControl(String(L"IDC_LABEL3"), true)), m_keypadOpen,
                                       portrait ? ORIENTATION_STATUS_PORTRAIT : ORIENTATION_STATUS_LANDSCAPE);
    return E_SUCCESS;
}

void ActivationForm::showPopup(int popup, const String& text)
{
    // The id is used as an index into m_popups, so values outside 0 to 2 are ignored.
    if (popup < 0 || popup >= POPUP_COUNT) return;
    // A popup that is still up is reused; after hidePopup the slot is empty and it is built again.
    if (!m_popups[popup]) m_popups[popup].reset(BuildPopupN(popup));
    // BuildPopupN returns null when the popup could not be created, and then nothing is shown.
    if (!m_popups[popup]) return;
    // The text applies to the wait popup alone; the other two have fixed wording.
    if (popup == POPUP_WAIT) {
        auto* message = dynamic_cast<Label*>(m_popups[popup]->GetControl(String(L"Wait Message")));
        if (message != nullptr) (void)message->SetText(text);
    }
    RegistrationUi::Show(*m_popups[popup]);
}

void ActivationForm::hidePopup(int popup)
{
    if (popup < 0 || popup >= POPUP_COUNT) return;
    // The timeout belongs to the wait popup, so every way of hiding it must stop the timer as
    // well.
    if (popup == POPUP_WAIT) m_timer.reset();
    m_popups[popup].reset();
    RequestRedraw();
}

Popup* ActivationForm::BuildPopupN(int popup)
{
    // This popup has no button: it goes away with the outcome or the timeout. Its second label
    // starts empty and is named "Wait Message" so that showPopup can find it and fill it in.
    if (popup == POPUP_WAIT) {
        Popup* built = RegistrationUi::CreatePopupN(384, 142);
        if (built == nullptr) return nullptr;
        (void)RegistrationUi::AddLabel(*built, Rectangle(-7, -27, 384, 136), String(L"Please wait,"), TEXT_SIZE);
        (void)RegistrationUi::AddLabel(*built, Rectangle(-7, 6, 384, 136), String(), TEXT_SIZE, String(L"Wait Message"));
        return built;
    }
    // The two error popups share size and button place and differ in text and in the action of the
    // button, by which OnActionPerformed knows which one to hide. The caller owns the result.
    Popup* built = RegistrationUi::CreatePopupN(390, 255);
    if (built == nullptr) return nullptr;
    if (popup == POPUP_ENTER_CODE) {
        (void)RegistrationUi::AddLabel(*built, Rectangle(7, 3, 360, 136),
                                       String(L"Enter the activation code you received via SMS in the 'Access code' "
                                              L"field, and try again."),
                                       TEXT_SIZE);
        (void)RegistrationUi::AddButton(*built, Rectangle(112, 144, 150, 68), String(L"Ok"), ACTION_CODE_OK, *this);
    } else {
        (void)RegistrationUi::AddLabel(*built, Rectangle(-7, 6, 360, 136),
                                       String(L"Please make sure that your internet connection is enabled and "
                                              L"connected, and try again"),
                                       TEXT_SIZE, String(L"NetworkError"));
        (void)RegistrationUi::AddButton(*built, Rectangle(112, 144, 150, 68), String(L"Ok"), ACTION_NETWORK_OK, *this);
    }
    return built;
}
