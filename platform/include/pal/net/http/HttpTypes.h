#pragma once
// Values of the HTTP classes.
namespace pal::net::http {

enum NetHttpMethod {
    NET_HTTP_METHOD_GET = 0x40,
    NET_HTTP_METHOD_POST = 0x60,
};

// Every session talks to one host, one request at a time per transaction; both modes behave alike.
enum NetHttpSessionMode {
    NET_HTTP_SESSION_MODE_NORMAL = 0,
    NET_HTTP_SESSION_MODE_PIPELINING = 1,
};

// Sessions keep no cookies whichever flag is given: every request goes out without a Cookie
// header and Set-Cookie answers are ignored.
enum NetHttpCookieFlag {
    NET_HTTP_COOKIE_FLAG_NONE = 0,
    NET_HTTP_COOKIE_FLAG_MANUAL = 1,
    NET_HTTP_COOKIE_FLAG_AUTOMATIC = 2,
};

}  // namespace pal::net::http
