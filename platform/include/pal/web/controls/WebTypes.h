#pragma once
// Values of the web control.
namespace pal::web::controls {

// Why a page is about to move (the argument of ILoadingListener::OnLoadingRequested).
enum WebNavigationType {
    WEB_NAVIGATION_LINK_CLICKED = 0,
    WEB_NAVIGATION_FORM_SUBMITTED = 1,
    WEB_NAVIGATION_BACKWARD_FORWARD = 2,
    WEB_NAVIGATION_RELOAD = 3,
    WEB_NAVIGATION_FORM_RESUBMITTED = 4,
    WEB_NAVIGATION_OTHER = 5,  // a redirect, or the page's script moved it
};

// Why a load failed (the argument of ILoadingListener::OnLoadingErrorOccurred).
enum LoadingErrorType {
    WEB_ERROR_UNKNOWN = 0,
    WEB_REQUEST_TIMEOUT = 1,
    WEB_NO_CONNECTION = 2,         // the host could not be resolved or reached, or the connection broke
    WEB_MIME_NOT_SUPPORTED = 3,
    WEB_BAD_URL = 4,               // not an http, https or file:///Res/ address, or no such resource
    WEB_HTTP_RESPONSE = 5,         // a response the control cannot use (a redirect without a target)
    WEB_OUT_OF_MEMORY = 6,
    WEB_REQUEST_MAX_EXCEEDED = 7,  // too many redirects
    WEB_INVALID_CERTIFICATE = 8,   // the server's certificate did not verify
};

// How text input on a page is edited.
enum InputStyle {
    INPUT_STYLE_FULLSCREEN = 0,
    INPUT_STYLE_OVERLAY = 1,
};

}  // namespace pal::web::controls
