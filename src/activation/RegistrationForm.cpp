/*
 * Takes a phone number from the choice of country to a register request and handles its outcome.
 * OnInitializing sets a default country, asks the manager for the detected one and starts the
 * timer behind the wait popup; a reply, or a picked country passed to OnActivating, replaces the
 * default. ACTION_NEXT opens the confirmation, and ACTION_APPROVE runs Approve, which validates
 * the number, copies the values into the m_sent fields and sends them. OnRegistrationOk,
 * OnRegistrationFailed and OnTimerExpired each end that wait by hiding the wait popup, which also
 * cancels the timer.
 */
#include "activation/RegistrationForm.h"

#include "activation/ActivationManager.h"
#include "activation/RegistrationUi.h"
#include "common/DebugLog.h"
#include "common/FormManager.h"
#include "common/Utils.h"
#include "network/TolvoApi.h"
#include "pal/base/collection/IList.h"

using Osp::Base::String;
using Osp::Graphics::Rectangle;
using namespace Osp::Ui;
using namespace Osp::Ui::Controls;

namespace {

constexpr int LABEL_TEXT_SIZE = 28;
constexpr int WAIT_TEXT_SIZE = 27;
const Rectangle MESSAGE_RECT(7, 3, 360, 136);
const Rectangle MESSAGE_BUTTON_RECT(112, 144, 150, 68);
// In force until a detected or picked country replaces them, so the user can go on even when
// detection brings nothing.
constexpr const wchar_t* DEFAULT_IDD = L"1";
constexpr const wchar_t* DEFAULT_ISO = L"US";
constexpr const wchar_t* DEFAULT_NAME = L"United States";

// Code "34" and name "Spain" give "+34 Spain".
String CountryText(const String& iddCode, const String& name)
{
    String text(L"+");
    text.Append(iddCode);
    text.Append(L" ");
    text.Append(name);
    return text;
}

}  // namespace

RegistrationForm::RegistrationForm() : TolvoForm(String(L"REGISTRATION_FORM"), false, false) {}

RegistrationForm::~RegistrationForm() = default;

result RegistrationForm::OnInitializing()
{
    RegistrationUi::SetUpNextFooter(*this, *this);
    m_scrollPanel = dynamic_cast<ScrollPanel*>(GetControl(String(L"IDC_SCROLLPANEL1"), true));
    // Without a scroll panel in the layout, the controls are looked up in the form itself.
    Container& panel = m_scrollPanel != nullptr ? static_cast<Container&>(*m_scrollPanel) : *this;
    m_countryLabel = dynamic_cast<Label*>(panel.GetControl(String(L"IDC_LABEL_COUNTRY_LIST"), true));
    m_numberField = dynamic_cast<EditField*>(panel.GetControl(String(L"IDC_EDITFIELD1"), true));
    if (m_countryLabel != nullptr) {
        (void)m_countryLabel->AddTouchEventListener(*this);
        (void)m_countryLabel->SetTextColor(Osp::Graphics::Color(0, 0, 0, 255));
    }
    // Has to follow the label lookup: SetCountry writes the text only when m_countryLabel is set.
    SetCountry(String(DEFAULT_IDD), String(DEFAULT_NAME), String(DEFAULT_ISO));
    (void)SetBackgroundColor(Osp::Graphics::Color(255, 255, 255, 255));
    (void)AddOrientationEventListener(*this);
    if (m_numberField != nullptr) {
        (void)m_numberField->AddScrollPanelEventListener(*this);
        (void)m_numberField->AddKeypadEventListener(*this);
        RegistrationUi::SetUpEditField(*m_numberField);
    }

    m_manager = ActivationManager::GetInstance();
    // Both listener slots are filled before the country request goes out, so its reply finds this
    // screen.
    m_manager->SetRegistrationListener(this);
    m_manager->SetCcListener(this);
    (void)m_manager->GetDefaultCountryCode();
    // The result of the request is not looked at: if it could not be sent, this timer still ends
    // the wait and the default country stays.
    StartTimer(COUNTRY_DETECTION_TIMEOUT_MS);
    ShowPopup(POPUP_WAIT, String(L"Detecting country..."));
    return E_SUCCESS;
}

result RegistrationForm::OnTerminating()
{
    // The timer goes first, so it cannot expire into a form whose popups are already gone.
    m_timer.reset();
    for (auto& popup : m_popups) popup.reset();
    return E_SUCCESS;
}

void RegistrationForm::StartTimer(int milliseconds)
{
    // The timer is created on first use and kept; later calls only start it with their own time.
    if (!m_timer) {
        m_timer = std::make_unique<Osp::Base::Runtime::Timer>();
        (void)m_timer->Construct(*this);
    }
    (void)m_timer->Start(milliseconds);
}

// The order is code, name, ISO code, unlike OnCountryCodeReceived, which gets the ISO code first.
// All are strings, so the compiler does not catch a swap.
void RegistrationForm::SetCountry(const String& iddCode, const String& name, const String& isoCode)
{
    m_iddCode = iddCode;
    m_countryCode = isoCode;
    if (m_countryLabel != nullptr) (void)m_countryLabel->SetText(CountryText(iddCode, name));
}

result RegistrationForm::OnActivating(Osp::Base::Collection::IList* args)
{
    // The form can become active again after the country list, so both highlights are cleared for
    // the next draw.
    m_keypadOpen = false;
    m_countryPressed = false;
    // The list holds code, name and ISO code, such as "34", "Spain", "ES". With fewer items, or
    // one that is not a string, the current country stays unchanged as a whole.
    if (args != nullptr && args->GetCount() >= 3) {
        auto* idd = dynamic_cast<String*>(args->GetAt(0));
        auto* name = dynamic_cast<String*>(args->GetAt(1));
        auto* iso = dynamic_cast<String*>(args->GetAt(2));
        if (idd != nullptr && name != nullptr && iso != nullptr) SetCountry(*idd, *name, *iso);
    }
    TolvoApi::GetInstance()->SetRegistrationState(TolvoApi::REGISTRATION_ENTERING_NUMBER);
    return E_SUCCESS;
}

void RegistrationForm::OnActionPerformed(const Control&, int actionId)
{
    switch (actionId) {
    case ACTION_NEXT: {
        const String typed = m_numberField != nullptr ? m_numberField->GetText() : String();
        // Compared with the text exactly as typed and before the confirmation opens, so this input
        // sends no request.
        if (typed.Equals(String(DEBUG_CODE), false)) {
            Utils::ToggleDebugMode();
            return;
        }
        ShowPopup(POPUP_VERIFICATION);
        return;
    }
    case ACTION_APPROVE:
        Approve();
        return;
    case ACTION_CANCEL:
        HidePopup(POPUP_VERIFICATION);
        // Puts the user back into the number field with the keypad open, ready to correct the
        // number.
        if (m_numberField != nullptr) {
            (void)m_numberField->SetFocus();
            (void)m_numberField->ShowKeypad();
        }
        return;
    case ACTION_UNAVAILABLE_OK:
        HidePopup(POPUP_UNAVAILABLE);
        return;
    case ACTION_CONNECTION_OK:
        HidePopup(POPUP_CONNECTION);
        return;
    case ACTION_INVALID_OK:
        HidePopup(POPUP_INVALID_NUMBER);
        return;
    default:
        return;
    }
}

bool RegistrationForm::IsValidNumber(const String& iddCode, const String& typed, String& digits)
{
    if (!RegistrationUi::ToDigits(typed, digits)) return false;
    // The dialling code counts towards the length: "34" with "600123456" gives 2 + 9 = 11 and
    // passes, while "1" with "555123" gives 7 and fails.
    const int length = iddCode.GetLength() + digits.GetLength();
    if (length < MIN_FULL_NUMBER_LENGTH || length > MAX_FULL_NUMBER_LENGTH) return false;
    // One differing pair of neighbours is enough: "6001234" passes at i = 2, while "5555555" runs
    // through the loop and is refused. The dialling code is left out, so it cannot make a repeated
    // digit acceptable. An empty or one-digit number has no pair and is refused too.
    for (int i = 1; i < digits.GetLength(); ++i) {
        if (digits[i] != digits[i - 1]) return true;
    }
    return false;
}

void RegistrationForm::Approve()
{
    const String typed = m_numberField != nullptr ? m_numberField->GetText() : String();
    HidePopup(POPUP_VERIFICATION);
    String number;
    if (!IsValidNumber(m_iddCode, typed, number)) {
        ShowPopup(POPUP_INVALID_NUMBER);
        return;
    }
    // Copies fix what this request carries, so OnRegistrationOk stores these values even if the
    // country fields have changed since.
    m_sentIddCode = m_iddCode;
    m_sentCountryCode = m_countryCode;
    m_sentNumber = number;
    // A request that could not be started gets no callback to wait for, so neither the pending
    // flag nor the timer is set. GenerateUdid(true) is also called when a started request fails or
    // times out, but not for a number refused above.
    if (m_manager->MakeRegister(m_sentIddCode, m_sentCountryCode, m_sentNumber) != E_SUCCESS) {
        TolvoApi::GetInstance()->GenerateUdid(true);
        ShowPopup(POPUP_CONNECTION);
        return;
    }
    // Must be set before the timer can expire; otherwise OnTimerExpired would take the country
    // branch and close the wait without telling the user.
    m_registerPending = true;
    StartTimer(REGISTER_TIMEOUT_MS);
    ShowPopup(POPUP_WAIT, String(L"Registering..."));
}

// The service's form of the number is ignored. The sent digits are stored without the dialling
// code, which is kept apart and joined again by users such as NoCodeForm::GetPageUrl.
void RegistrationForm::OnRegistrationOk(String&)
{
    m_registerPending = false;
    HidePopup(POPUP_WAIT);
    TolvoApi* api = TolvoApi::GetInstance();
    api->SetIddCode(m_sentIddCode);
    api->SetCc(m_sentCountryCode);
    api->SetPhoneNumber(m_sentNumber);
    const result r = api->SaveFile();
    // A failed save is only logged: the values are already set in TolvoApi, and the activation
    // screen opens all the same.
    if (IsFailed(r)) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"account not saved: %s", String(GetErrorMessage(r)));
    }
    // Destroys this screen: the last step.
    (void)FormManager::GetInstance()->GoTo(FORM_ACTIVATION);
}

void RegistrationForm::OnRegistrationFailed(unsigned long code)
{
    m_registerPending = false;
    HidePopup(POPUP_WAIT);
    TolvoApi::GetInstance()->GenerateUdid(true);
    switch (code) {
    case ActivationManager::ERROR_TRANSPORT:
        ShowPopup(POPUP_CONNECTION);
        break;
    case E_INVALID_ARG:
        ShowPopup(POPUP_INVALID_NUMBER);
        break;
    default:
        // A refusal or a reply that could not be read: the service cannot be used now.
        ShowPopup(POPUP_UNAVAILABLE);
        break;
    }
}

void RegistrationForm::OnCountryCodeReceived(String& countryCode, String& iddCode, String& countryName)
{
    SetCountry(iddCode, countryName, countryCode);
    // Also cancels the detection timer, so it cannot expire later and disturb a register wait.
    HidePopup(POPUP_WAIT);
    RequestRedraw();
}

void RegistrationForm::OnTimerExpired(Osp::Base::Runtime::Timer&)
{
    HidePopup(POPUP_WAIT);
    if (m_registerPending) {
        m_registerPending = false;
        TolvoApi::GetInstance()->GenerateUdid(true);
        ShowPopup(POPUP_UNAVAILABLE);
    } else {
        // After the timeout the user may pick a country, and a late reply must not overwrite that
        // choice.
        m_manager->SetCcListener(nullptr);
    }
}

void RegistrationForm::OnTouchPressed(const Control& source, const Osp::Graphics::Point&, const TouchEventInfo&)
{
    if (&source != m_countryLabel) return;
    // Set before leaving so that OnDraw can highlight the country field; OnActivating clears it.
    m_countryPressed = true;
    RequestRedraw();
    (void)FormManager::GetInstance()->GoTo(FORM_COUNTRY_CODE);
}

void RegistrationForm::OnOtherControlSelected(const Control&)
{
    if (m_scrollPanel != nullptr) (void)m_scrollPanel->CloseOverlayWindow();
    if (m_numberField != nullptr) (void)m_numberField->SetText(m_numberField->GetText());
    RequestRedraw();
}

void RegistrationForm::OnKeypadOpened(Control&)
{
    // OnDraw chooses the number field's background from this flag, hence the redraw here and in
    // OnKeypadClosed.
    m_keypadOpen = true;
    RequestRedraw();
}

void RegistrationForm::OnKeypadClosed(Control&)
{
    m_keypadOpen = false;
    RequestRedraw();
}

void RegistrationForm::OnOrientationChanged(const Control&, OrientationStatus)
{
    if (m_numberField != nullptr) (void)m_numberField->HideKeypad();
}

result RegistrationForm::OnDraw()
{
    // OnInitializing opens the wait popup before the form has been drawn, so the first draw shows
    // it once more, provided it is still up.
    if (m_firstDraw) {
        m_firstDraw = false;
        if (m_popups[POPUP_WAIT] && m_popups[POPUP_WAIT]->GetShowState()) RegistrationUi::Show(*m_popups[POPUP_WAIT]);
    }
    Container& panel = m_scrollPanel != nullptr ? static_cast<Container&>(*m_scrollPanel) : *this;
    const OrientationStatus status = GetOrientationStatus();
    RegistrationUi::SetFieldBackground(dynamic_cast<Label*>(panel.GetControl(String(L"IDC_LABEL2"), true)),
                                       m_countryPressed, status);
    RegistrationUi::SetFieldBackground(dynamic_cast<Label*>(panel.GetControl(String(L"IDC_LABEL3"), true)),
                                       m_keypadOpen, status);
    return E_SUCCESS;
}

void RegistrationForm::ShowPopup(int popup, const String& text)
{
    if (popup < 0 || popup >= POPUP_COUNT) return;
    // An open connection message is left as it is. Other popups are rebuilt on each call, which
    // the confirmation needs because its text contains the current code and number.
    if (popup == POPUP_CONNECTION && m_popups[popup]) return;
    m_popups[popup].reset(BuildPopupN(popup));
    if (!m_popups[popup]) return;
    if (popup == POPUP_WAIT) {
        // The name has to match the one BuildPopupN gives the second label, which is created empty
        // and filled here.
        auto* message = dynamic_cast<Label*>(m_popups[popup]->GetControl(String(L"Wait Message")));
        if (message != nullptr) (void)message->SetText(text);
    }
    RegistrationUi::Show(*m_popups[popup]);
}

void RegistrationForm::HidePopup(int popup)
{
    if (popup < 0 || popup >= POPUP_COUNT) return;
    // Every path that hides the wait popup stops the timer. ShowPopup replaces a popup through
    // reset and not through this method, so callers can start the timer first and then show the
    // wait popup.
    if (popup == POPUP_WAIT && m_timer) (void)m_timer->Cancel();
    m_popups[popup].reset();
    RequestRedraw();
}

Popup* RegistrationForm::BuildPopupN(int popup)
{
    Popup* built = nullptr;
    switch (popup) {
    case POPUP_VERIFICATION: {
        built = RegistrationUi::CreatePopupN(448, 420, String(L"Phone Number Verification"));
        if (built == nullptr) return nullptr;
        // Shows the number as typed, blanks and dashes included, since validation runs only after
        // approval: "34" and "600 123 456" appear as "(34) 600 123 456".
        String text(L"We are about to send you a text message (SMS) with your code to (");
        text.Append(m_iddCode);
        text.Append(L") ");
        text.Append(m_numberField != nullptr ? m_numberField->GetText() : String());
        text.Append(L". Select 'Approve' if this is your correct number.");
        (void)RegistrationUi::AddLabel(*built, Rectangle(16, 12, 400, 221), text, LABEL_TEXT_SIZE, String(L"Text"));
        (void)RegistrationUi::AddButton(*built, Rectangle(44, 245, 155, 68), String(L"Approve"), ACTION_APPROVE, *this);
        (void)RegistrationUi::AddButton(*built, Rectangle(228, 245, 155, 68), String(L"Cancel"), ACTION_CANCEL, *this);
        return built;
    }
    case POPUP_WAIT:
        // Two labels of equal size, the second 33 pixels lower (from -27 to 6), form the two lines
        // of the message.
        built = RegistrationUi::CreatePopupN(384, 142);
        if (built == nullptr) return nullptr;
        (void)RegistrationUi::AddLabel(*built, Rectangle(-7, -27, 384, 136), String(L"Please wait,"), WAIT_TEXT_SIZE);
        (void)RegistrationUi::AddLabel(*built, Rectangle(-7, 6, 384, 136), String(), WAIT_TEXT_SIZE,
                                       String(L"Wait Message"));
        return built;
    default:
        break;
    }
    // The three remaining popups share one layout and differ in text and action. Each needs its
    // own action because OnActionPerformed picks the popup to hide from it.
    built = RegistrationUi::CreatePopupN(390, 255);
    if (built == nullptr) return nullptr;
    const wchar_t* text = L"";
    int action = ACTION_UNAVAILABLE_OK;
    if (popup == POPUP_UNAVAILABLE) {
        text = L"Tolvo service is currently unavailable or being blocked. Please try again later.";
    } else if (popup == POPUP_CONNECTION) {
        text = L"Please make sure that your internet connection is enabled and connected, and try again.";
        action = ACTION_CONNECTION_OK;
    } else {
        text = L"The entered phone number does not appear to be valid. Please check the number and try again";
        action = ACTION_INVALID_OK;
    }
    (void)RegistrationUi::AddLabel(*built, MESSAGE_RECT, String(text), LABEL_TEXT_SIZE);
    (void)RegistrationUi::AddButton(*built, MESSAGE_BUTTON_RECT, String(L"Ok"), action, *this);
    return built;
}
