/*
 * Leads the user from the welcome picture to the phone-number screen through a small loop of
 * popups. Button actions arrive in OnActionPerformed: ACTION_NEXT opens the consent, a refusal
 * swaps it for the explanation, and the explanation leads back to the consent, so only agreeing
 * moves on to registration. ShowPopup builds a popup on demand into m_popups, where it stays until
 * HidePopup or OnTerminating releases it.
 */
#include "activation/MainForm.h"

#include "activation/RegistrationUi.h"
#include "common/DebugLog.h"
#include "common/FormManager.h"
#include "common/Utils.h"
#include "network/TolvoApi.h"
#include "pal/base/Boolean.h"
#include "pal/graphics/Bitmap.h"
#include "pal/graphics/Canvas.h"

using Osp::Base::String;
using Osp::Graphics::Rectangle;
using namespace Osp::Ui;
using namespace Osp::Ui::Controls;

namespace {

constexpr int POPUP_WIDTH = 390;
constexpr int POPUP_HEIGHT = 240;
constexpr int LABEL_TEXT_SIZE = 28;
// The label ends at y 132 (4 + 128) and the buttons start at 136, so a label more than 4 pixels
// taller would run into them.
const Rectangle LABEL_RECT(8, 4, 360, 128);
const Rectangle ONE_BUTTON_RECT(113, 136, 150, 64);
const Osp::Graphics::Point PICTURE_POSITION(0, 22);

}  // namespace

MainForm::MainForm() : TolvoForm(String(L"MAIN_FORM"), false, false) {}

MainForm::~MainForm() = default;

result MainForm::OnInitializing()
{
    (void)TolvoApi::GetInstance()->ResetData();
    // Stays null when the layout has no such label; then no touch listener is added and
    // OnTouchPressed matches nothing.
    m_privacyLabel = dynamic_cast<Label*>(GetControl(String(L"IDC_LABEL1"), true));
    auto* version = dynamic_cast<Label*>(GetControl(String(L"IDC_LABEL_TOLVO_VERSION"), true));
    (void)SetBackgroundColor(Osp::Graphics::Color(255, 255, 255, 255));
    if (version != nullptr) {
        String text(L"Version ");
        text.Append(TolvoApi::GetInstance()->GetApplicationVersion());
        (void)version->SetText(text);
    }
    if (m_privacyLabel != nullptr) (void)m_privacyLabel->AddTouchEventListener(*this);
    RegistrationUi::SetUpNextFooter(*this, *this);
    return E_SUCCESS;
}

result MainForm::OnTerminating()
{
    // The popups' buttons were given this form as their listener, so popups still open are
    // released while the form terminates, not later with its members.
    for (auto& popup : m_popups) popup.reset();
    return E_SUCCESS;
}

result MainForm::OnDraw()
{
    const OrientationStatus status = GetOrientationStatus();
    const bool portrait = status == ORIENTATION_STATUS_PORTRAIT || status == ORIENTATION_STATUS_PORTRAIT_REVERSE;
    // The picture is loaded anew on each draw, so a turn of the phone picks the other file. This
    // method owns both the bitmap and the canvas and frees them on return; if either is null,
    // nothing is drawn and the result is still success.
    std::unique_ptr<Osp::Graphics::Bitmap> picture(Utils::GetImageN(
        String(portrait ? L"/Common/Main/WelcomeScreenPortrait.jpg" : L"/Common/Main/WelcomeScreenLandscape.jpg")));
    std::unique_ptr<Osp::Graphics::Canvas> canvas(GetCanvasN());
    if (picture && canvas) (void)canvas->DrawBitmap(PICTURE_POSITION, *picture);
    return E_SUCCESS;
}

result MainForm::OnActivating(Osp::Base::Collection::IList* args)
{
    // A null or empty list, a first item of another type, or the value false opens the screen
    // without the popup.
    if (args != nullptr && args->GetCount() > 0) {
        auto* unregistered = dynamic_cast<Osp::Base::Boolean*>(args->GetAt(0));
        if (unregistered != nullptr && unregistered->ToBool()) ShowPopup(POPUP_UNREGISTERED);
    }
    return E_SUCCESS;
}

result MainForm::OnDeactivating() { return E_SUCCESS; }

void MainForm::OnActionPerformed(const Control&, int actionId)
{
    switch (actionId) {
    case ACTION_NEXT:
        ShowPopup(POPUP_CONSENT);
        break;
    case ACTION_CONSENT_OK:
        // The popup goes before GoTo, which can end this screen; nothing may touch the form's
        // members after that call.
        HidePopup(POPUP_CONSENT);
        (void)FormManager::GetInstance()->GoTo(FORM_REGISTRATION);
        break;
    case ACTION_CONSENT_REFUSED:
        // The consent is released before the explanation is built, so the two are not stacked;
        // ACTION_EXPLANATION_OK does the same in reverse.
        HidePopup(POPUP_CONSENT);
        ShowPopup(POPUP_EXPLANATION);
        break;
    case ACTION_EXPLANATION_OK:
        HidePopup(POPUP_EXPLANATION);
        ShowPopup(POPUP_CONSENT);
        break;
    case ACTION_UNREGISTERED_OK:
        HidePopup(POPUP_UNREGISTERED);
        break;
    default:
        break;
    }
}

void MainForm::OnTouchPressed(const Control& source, const Osp::Graphics::Point&, const TouchEventInfo&)
{
    if (&source == m_privacyLabel) (void)FormManager::GetInstance()->GoTo(FORM_PRIVACY);
}

void MainForm::ShowPopup(int popup)
{
    if (popup < 0 || popup >= POPUP_COUNT) return;
    // A popup that already exists is shown again as it is, which is enough here because its texts
    // are fixed.
    if (!m_popups[popup]) m_popups[popup].reset(BuildPopupN(popup));
    if (m_popups[popup]) RegistrationUi::Show(*m_popups[popup]);
}

void MainForm::HidePopup(int popup)
{
    if (popup < 0 || popup >= POPUP_COUNT) return;
    m_popups[popup].reset();
    RequestRedraw();
}

Popup* MainForm::BuildPopupN(int popup)
{
    // The caller owns the popup returned; ShowPopup puts it into m_popups. On null, ShowPopup
    // shows nothing.
    Popup* built = RegistrationUi::CreatePopupN(POPUP_WIDTH, POPUP_HEIGHT);
    if (built == nullptr) return nullptr;
    switch (popup) {
    case POPUP_CONSENT:
        (void)RegistrationUi::AddLabel(*built, LABEL_RECT, String(L"Tolvo service needs to access your contact list."),
                                       LABEL_TEXT_SIZE);
        (void)RegistrationUi::AddButton(*built, Rectangle(15, 136, 165, 64), String(L"Ok"), ACTION_CONSENT_OK, *this);
        (void)RegistrationUi::AddButton(*built, Rectangle(195, 136, 165, 64), String(L"Don't allow"),
                                        ACTION_CONSENT_REFUSED, *this);
        break;
    case POPUP_EXPLANATION:
        (void)RegistrationUi::AddLabel(
            *built, LABEL_RECT,
            String(L"Access to your contact list is required to determine which of your contacts are on Tolvo."),
            LABEL_TEXT_SIZE);
        (void)RegistrationUi::AddButton(*built, ONE_BUTTON_RECT, String(L"Ok"), ACTION_EXPLANATION_OK, *this);
        break;
    // Stands for POPUP_UNREGISTERED: ShowPopup lets only 0 to 2 through, and the other two have
    // their own cases.
    default:
        (void)RegistrationUi::AddLabel(*built, LABEL_RECT,
                                       String(L"Your Tolvo account has been unregistered.\nPlease, register again."),
                                       LABEL_TEXT_SIZE);
        (void)RegistrationUi::AddButton(*built, ONE_BUTTON_RECT, String(L"Ok"), ACTION_UNREGISTERED_OK, *this);
        break;
    }
    return built;
}
