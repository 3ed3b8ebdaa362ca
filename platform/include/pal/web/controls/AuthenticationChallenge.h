#pragma once
// A server's request for credentials during a load, handed to
// ILoadingListener::OnHttpAuthenticationRequestedN, which owns it. Answer it with Process (the
// page is requested again with the credentials, Basic scheme) or Cancel; deleting it unanswered
// cancels. A cancelled challenge is reported by OnHttpAuthenticationCanceled and the server's
// refusal page is shown. Answers after the load has ended do nothing.
#include <cstdint>

#include "pal/base/Object.h"
#include "pal/base/Result.h"
#include "pal/base/String.h"

namespace pal::web::controls {

namespace detail { struct WebAccess; }

class AuthenticationChallenge : public pal::base::Object {
public:
    ~AuthenticationChallenge() override;
    AuthenticationChallenge(const AuthenticationChallenge&) = delete;
    AuthenticationChallenge& operator=(const AuthenticationChallenge&) = delete;

    // E_INVALID_STATE when already answered.
    result Process(const pal::base::String& userId, const pal::base::String& password);
    result Cancel();

private:
    friend struct detail::WebAccess;
    AuthenticationChallenge(std::uint64_t controlId, std::uint64_t loadId);

    std::uint64_t m_controlId;
    std::uint64_t m_loadId;
    bool m_answered = false;
};

}  // namespace pal::web::controls
