#pragma once
// One request of a web control: a canned test route, a package resource ("file:///Res/...") or
// an http(s) GET over the layer's HTTP client. The outcome is delivered exactly once, from the
// event loop (never inside Start), unless the fetch is destroyed first, which cancels it silently.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "pal/net/http/HttpHeader.h"
#include "pal/web/controls/WebTypes.h"

namespace pal::web::controls::detail {

struct FetchOutcome {
    bool ok = false;
    // When ok: the response.
    int status = 0;
    pal::net::http::HttpHeader header;
    std::string body;
    // When not ok.
    LoadingErrorType error = WEB_ERROR_UNKNOWN;
    std::string reason;
};

class WebFetch {
public:
    using Done = std::function<void(FetchOutcome&&)>;
    using Fields = std::vector<std::pair<std::string, std::string>>;

    WebFetch();
    ~WebFetch();
    WebFetch(const WebFetch&) = delete;
    WebFetch& operator=(const WebFetch&) = delete;

    // Once per fetch. fields are added to an http(s) request.
    void Start(const std::string& url, const Fields& fields, Done done);

    // The content type of a resource file, from its name.
    static std::string MimeOfPath(const std::string& path);

    struct Impl;

private:
    std::shared_ptr<Impl> m_impl;
};

}  // namespace pal::web::controls::detail
