#pragma once
// The layer's access to web controls: the registry of live controls (callbacks carry ids and look
// the control up again), challenges, and the test hooks' entry points.
#include <cstdint>
#include <string>

#include "pal/base/String.h"
#include "pal/web/controls/AuthenticationChallenge.h"
#include "pal/web/controls/Web.h"

namespace pal::web::controls::detail {

struct WebAccess {
    // Null when the control is gone.
    static Web* Find(std::uint64_t controlId);
    static Web* FindByName(const std::string& name);

    static AuthenticationChallenge* NewChallenge(std::uint64_t controlId, std::uint64_t loadId)
    {
        return new AuthenticationChallenge(controlId, loadId);
    }
    // The answer to a challenge; ignored when its load is over.
    static void AnswerChallenge(std::uint64_t controlId, std::uint64_t loadId, bool accept,
                                const pal::base::String& userId, const pal::base::String& password);

    static void Navigate(Web& web, const std::string& url, WebNavigationType type);
    static std::string PageText(const Web& web);
};

}  // namespace pal::web::controls::detail
