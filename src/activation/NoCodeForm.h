#pragma once
// The web page for users whose activation SMS did not arrive: the service's activation page for the
// registered number and device id (it sends the waiting code again). The back key returns to the
// activation-code screen.
#include "Osp.h"
#include "common/TolvoForm.h"
#include "pal/base/String.h"
#include "pal/web/controls/ILoadingListener.h"
#include "pal/web/controls/Web.h"

class NoCodeForm : public TolvoForm, public Osp::Web::Controls::ILoadingListener {
public:
    static constexpr const wchar_t* PAGE_PATH = L"/tolvo/activate.php?phn=";

    NoCodeForm();
    ~NoCodeForm() override;

    // The page's address: the activation page base of the server environment (the setting
    // "activation.page_base.production" in environment 2, "activation.page_base" in the others; the
    // registration host when unset), the path, the dialling code and the number joined, and the
    // device id, each value percent-encoded.
    static Osp::Base::String GetPageUrl();

    result OnInitializing() override;

    bool OnLoadingRequested(const Osp::Base::String& url, Osp::Web::Controls::WebNavigationType type) override;
    bool OnWebDataReceived(const Osp::Base::String& mime, const Osp::Net::Http::HttpHeader& httpHeader) override;
    void OnLoadingStarted() override {}
    void OnLoadingCompleted() override {}
    void OnLoadingCanceled() override {}
    void OnLoadingErrorOccurred(Osp::Web::Controls::LoadingErrorType, const Osp::Base::String&) override {}
    void OnPageTitleReceived(const Osp::Base::String&) override {}
    void OnEstimatedProgress(int) override {}
    // The page gets no credentials: the challenge is dropped, which refuses it.
    bool OnHttpAuthenticationRequestedN(const Osp::Base::String& host, const Osp::Base::String& realm,
                                        Osp::Web::Controls::AuthenticationChallenge* pAuthentication) override;
    void OnHttpAuthenticationCanceled() override {}

private:
    Osp::Web::Controls::Web* m_pWeb = nullptr;
};
