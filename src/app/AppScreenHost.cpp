/*
 * Answers the messaging engine's questions about the screens by asking FormManager each time, and
 * keeps one not-sent popup alive after the call that showed it.
 */
#include "app/AppScreenHost.h"

#include "common/FormId.h"
#include "common/FormManager.h"
#include "common/TolvoForm.h"
#include "conversation/PopupMsgNotSent.h"

AppScreenHost& AppScreenHost::Get()
{
    static AppScreenHost host;
    return host;
}

long AppScreenHost::GetCurrentFormType() const
{
    return FormManager::GetInstance()->GetCurrentFormType();
}

void AppScreenHost::RefreshCurrentScreen()
{
    TolvoForm* form = FormManager::GetInstance()->GetCurrentForm();
    if (form != nullptr) {
        form->RefreshScreen();
    }
}

AppScreenHost::AppScreenHost() = default;

AppScreenHost::~AppScreenHost() = default;

void AppScreenHost::ShowNotSentPopup(const MessageObject& message)
{
    MessageObject copy(message);
    auto popup = std::make_unique<PopupMsgNotSent>(copy);
    // Construct runs before m_notSentPopup is touched, so a failure leaves the earlier popup in
    // place.
    if (popup->Construct() != E_SUCCESS) {
        return;
    }
    m_notSentPopup = std::move(popup);
    (void)m_notSentPopup->SetShowState(true);
    (void)m_notSentPopup->Show();
}

bool AppScreenHost::IsNotSentPopupShown() const
{
    return m_notSentPopup != nullptr && m_notSentPopup->GetShowState();
}

void AppScreenHost::Reset()
{
    // The host is a static object, so without this the popup would live until the process exits.
    m_notSentPopup.reset();
}
