/*
 * Supplies the default behaviour of a screen: it builds itself from its layout and accepts every
 * activation and deactivation. A derived screen overrides the callbacks it needs and returns an
 * error from them to stop the navigator.
 */
#include "common/TolvoForm.h"

#include "app/AppEngines.h"
#include "common/DebugLog.h"

using namespace Osp::Base;
using namespace Osp::Ui;

TolvoForm::TolvoForm(const String& resourceName, bool keepAlive, bool keepHistory)
    : m_resourceName(resourceName), m_keepAlive(keepAlive), m_keepHistory(keepHistory)
{
}

TolvoForm::~TolvoForm() = default;

result TolvoForm::Initialize()
{
    // Kept out of the constructor so that a failed build can be returned; the navigator then
    // deletes the screen.
    return Construct(m_resourceName);
}

result TolvoForm::OnInitializing()
{
    return E_SUCCESS;
}

result TolvoForm::OnTerminating()
{
    return E_SUCCESS;
}

result TolvoForm::OnActivating(Collection::IList*)
{
    return E_SUCCESS;
}

result TolvoForm::OnDeactivating()
{
    return E_SUCCESS;
}

void TolvoForm::OnKeyPressed(const Control&, KeyCode keyCode)
{
    DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"TolvoForm::OnKeyPressed");
    DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"TolvoForm::OnKeyPressed - %d",
                                    static_cast<int>(keyCode));
    // Only this key sets the flag; other keys are just logged.
    if (keyCode == KEY_POWER_HOLD) {
        AppEngines::Get().SetIsOnScreenOn(true);
    }
}

void TolvoForm::OnKeyReleased(const Control&, KeyCode)
{
    DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"TolvoForm::OnKeyReleased");
}

void TolvoForm::OnKeyLongPressed(const Control&, KeyCode)
{
}
