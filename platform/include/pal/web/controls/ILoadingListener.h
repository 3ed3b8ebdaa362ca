#pragma once
// Events of a web control's loads, all delivered from the event loop (never inside a call on the
// control, never re-entrantly). The control may be deleted from inside any of them; nothing more
// is delivered then. One load reports, in this order:
//   OnLoadingStarted
//   for each redirect: OnLoadingRequested(target, WEB_NAVIGATION_OTHER) before it is followed
//   (true: the application handled it, the load ends with OnLoadingCanceled)
//   OnHttpAuthenticationRequestedN when the server asks for credentials (then
//   OnHttpAuthenticationCanceled when they are refused)
//   OnWebDataReceived once, for the final response (false: the page is not shown, the load ends
//   with OnLoadingCanceled)
//   OnEstimatedProgress(100), OnPageTitleReceived (when the page has a title), OnLoadingCompleted
// or, at any point after OnLoadingStarted, OnLoadingErrorOccurred or OnLoadingCanceled (StopLoading,
// or a new load replacing this one). A navigation the page itself starts (not LoadUrl or Reload)
// is first offered to OnLoadingRequested; false lets the control load it.
#include "pal/base/String.h"
#include "pal/net/http/HttpHeader.h"
#include "pal/web/controls/WebTypes.h"

namespace pal::web::controls {

class AuthenticationChallenge;

class ILoadingListener {
public:
    virtual ~ILoadingListener() = default;

    // true: the application handled the navigation and the control does not load it.
    virtual bool OnLoadingRequested(const pal::base::String& url, WebNavigationType type) = 0;
    // The final response's content type and header (borrowed for the call). true: the control
    // shows the page.
    virtual bool OnWebDataReceived(const pal::base::String& mime, const pal::net::http::HttpHeader& httpHeader) = 0;
    virtual void OnLoadingStarted() = 0;
    virtual void OnLoadingCompleted() = 0;
    virtual void OnLoadingCanceled() = 0;
    virtual void OnLoadingErrorOccurred(LoadingErrorType error, const pal::base::String& reason) = 0;
    virtual void OnPageTitleReceived(const pal::base::String& title) = 0;
    virtual void OnEstimatedProgress(int progress) = 0;
    // Owns pAuthentication. The return value is not used: the challenge is answered through the
    // object (see AuthenticationChallenge), and one dropped unanswered is cancelled.
    virtual bool OnHttpAuthenticationRequestedN(const pal::base::String& host, const pal::base::String& realm,
                                                AuthenticationChallenge* pAuthentication) = 0;
    virtual void OnHttpAuthenticationCanceled() = 0;
};

}  // namespace pal::web::controls
