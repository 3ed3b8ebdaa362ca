/*
 * Shows a single web page inside the form. OnInitializing finds the web control in the layout or
 * creates one, makes the form its loading listener and loads the address from GetPageUrl. The
 * destructor takes the listener back, so the control cannot call into a form that is being
 * destroyed.
 */
#include "activation/NoCodeForm.h"

#include <memory>

#include "common/FormManager.h"
#include "network/NetworkSettings.h"
#include "network/TolvoApi.h"
#include "network/UrlMaker.h"
#include "pal/web/controls/AuthenticationChallenge.h"

using Osp::Base::String;
using Osp::Web::Controls::Web;

namespace {

constexpr int PRODUCTION_ENVIRONMENT = 2;

}  // namespace

NoCodeForm::NoCodeForm() : TolvoForm(String(L"NOCODE_FORM"), false, true) {}

NoCodeForm::~NoCodeForm()
{
    if (m_pWeb != nullptr) (void)m_pWeb->SetLoadingListener(nullptr);
}

String NoCodeForm::GetPageUrl()
{
    const int environment = UrlMaker::GetEnvironment();
    String base = NetworkSettings::GetValue(
        String(environment == PRODUCTION_ENVIRONMENT ? L"activation.page_base.production" : L"activation.page_base"));
    // Trimming comes before the test, so a setting of blanks alone counts as unset. Trailing
    // slashes are then removed because PAGE_PATH begins with one.
    base.Trim();
    if (base.IsEmpty()) base = NetworkSettings::GetHostBase(NetworkSettings::HOST_REGISTER, environment);
    while (base.EndsWith(String(L"/"))) (void)base.Remove(base.GetLength() - 1, 1);

    TolvoApi* api = TolvoApi::GetInstance();
    String number = api->GetIddCode();
    // Joined without a separator or "+": code "34" and number "600123456" give "34600123456".
    number.Append(api->GetPhoneNumber());
    String url = base;
    url.Append(PAGE_PATH);
    url.Append(UrlMaker::EncodeValue(number));
    url.Append(L"&udid=");
    url.Append(UrlMaker::EncodeValue(api->GetUdid()));
    return url;
}

result NoCodeForm::OnInitializing()
{
    SetFormBackEventListener(FormManager::GetInstance());
    m_pWeb = dynamic_cast<Web*>(GetControl(String(L"IDC_WEB"), true));
    if (m_pWeb == nullptr) {
        auto web = std::make_unique<Web>();
        // Until AddControl succeeds the unique_ptr owns the control and frees it on failure; the
        // form then opens without a page and m_pWeb stays null. After success release() gives it
        // up, as the form holds it.
        if (IsFailed(web->Construct(GetClientAreaBounds())) || IsFailed(AddControl(*web))) return E_SUCCESS;
        m_pWeb = web.release();
        (void)m_pWeb->SetBounds(0, 0, GetClientAreaBounds().width, GetClientAreaBounds().height);
    }
    (void)m_pWeb->SetLoadingListener(this);
    (void)m_pWeb->LoadUrl(GetPageUrl());
    return E_SUCCESS;
}

bool NoCodeForm::OnLoadingRequested(const String&, Osp::Web::Controls::WebNavigationType) { return false; }

bool NoCodeForm::OnWebDataReceived(const String&, const Osp::Net::Http::HttpHeader&) { return true; }

bool NoCodeForm::OnHttpAuthenticationRequestedN(const String&, const String&,
                                                Osp::Web::Controls::AuthenticationChallenge* pAuthentication)
{
    delete pAuthentication;
    return false;
}
