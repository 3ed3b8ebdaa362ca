/*
 * Carries one answer, credentials or a refusal, to the load that asked for it. It holds only ids,
 * which WebAccess looks up when the answer arrives, so it may outlive the control. Destroying it
 * unanswered counts as Cancel, which keeps the load from waiting forever.
 */
#include "pal/web/controls/AuthenticationChallenge.h"

#include "WebAccess_p.h"

namespace pal::web::controls {

AuthenticationChallenge::AuthenticationChallenge(std::uint64_t controlId, std::uint64_t loadId)
    : m_controlId(controlId), m_loadId(loadId)
{
}

AuthenticationChallenge::~AuthenticationChallenge()
{
    if (!m_answered) {
        (void)Cancel();
    }
}

result AuthenticationChallenge::Process(const pal::base::String& userId, const pal::base::String& password)
{
    if (m_answered) {
        return E_INVALID_STATE;
    }
    // Set first, so a second call is refused and the destructor sends no further answer.
    m_answered = true;
    detail::WebAccess::AnswerChallenge(m_controlId, m_loadId, true, userId, password);
    return E_SUCCESS;
}

result AuthenticationChallenge::Cancel()
{
    if (m_answered) {
        return E_INVALID_STATE;
    }
    m_answered = true;
    detail::WebAccess::AnswerChallenge(m_controlId, m_loadId, false, pal::base::String(), pal::base::String());
    return E_SUCCESS;
}

}  // namespace pal::web::controls
