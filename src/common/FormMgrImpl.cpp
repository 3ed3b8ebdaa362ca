/*
 * Moves the application between screens, using a stack of ids as history and a cache holding at
 * most one screen object per id. GoTo, Back, BackAll and the back key set m_mode and meet in
 * Dispatch, which lets one transition run at a time and hands it to Push or Pop. Both deactivate
 * what is leaving, change the stack and call Show; success ends in ReleaseUnstacked, while a
 * failed Show ends in Restore with the old stack. The argument list is consumed by Dispatch
 * whatever the outcome.
 */
#include "common/FormMgrImpl.h"

#include <algorithm>

#include "activation/ActivationForm.h"
#include "activation/CountryCodeTolvoForm.h"
#include "activation/MainForm.h"
#include "activation/NoCodeForm.h"
#include "activation/RegistrationForm.h"
#include "common/DebugLog.h"
#include "common/TolvoForm.h"
#include "conversation/ConversationForm.h"
#include "home/HomeForm.h"
#include "settings/SettingsForm.h"
#include "settings/SettingsStore.h"

using namespace Osp::Base;
using namespace Osp::Base::Collection;
using namespace Osp::Ui;
using namespace Osp::Ui::Controls;

namespace {

// One factory for the whole process, built on the first call, so it can be set before a navigator
// exists.
FormMgrImpl::ScreenFactory& Factory()
{
    static FormMgrImpl::ScreenFactory factory;
    return factory;
}

// The screen classes of the ids. A screen whose own class is not part of the program yet opens as a
// plain screen of its layout.
TolvoForm* CreateScreen(long id)
{
    // An id without a FormInfo entry gives null, even if the switch below names a class for it;
    // GetForm then reports E_FORM_NOT_BUILT.
    const FormInfo* info = GetFormInfo(id);
    if (info == nullptr) {
        return nullptr;
    }
    switch (id) {
    case FORM_SETTINGS:
        return new SettingsForm();
    case FORM_CONVERSATION:
        return new ConversationForm();
    case FORM_HOME:
        return new HomeForm();
    case FORM_MAIN:
        return new MainForm();
    case FORM_REGISTRATION:
        return new RegistrationForm();
    case FORM_COUNTRY_CODE:
        return new CountryCodeTolvoForm();
    case FORM_ACTIVATION:
        return new ActivationForm();
    case FORM_NOCODE:
        return new NoCodeForm();
    default:
        return new TolvoForm(String(info->resourceName), info->keepAlive, info->keepHistory);
    }
}

// RemoveAll(true) destroys the elements as well as the list, so a screen that keeps a pointer to
// an element is left with a dangling one.
void DeleteArgs(IList* args)
{
    if (args != nullptr) {
        args->RemoveAll(true);
        delete args;
    }
}

// Clears the flag when the navigation call returns, whatever path it took.
class NavigationScope {
public:
    explicit NavigationScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~NavigationScope() { m_flag = false; }
    // A copy would clear the flag when it died, while the transition still runs.
    NavigationScope(const NavigationScope&) = delete;
    NavigationScope& operator=(const NavigationScope&) = delete;

private:
    bool& m_flag;
};

}  // namespace

FormMgrImpl* FormMgrImpl::CreateN(Frame* frame)
{
    auto* navigator = new FormMgrImpl(frame);
    navigator->Construct(FORM_STYLE_NORMAL);
    // A navigator the frame did not take is still returned, but without a frame: GetForm then
    // fails for every id, so no screen is ever stacked.
    if (frame != nullptr && frame->AddControl(*navigator) != E_SUCCESS) {
        navigator->m_pFrame = nullptr;
    }
    return navigator;
}

void FormMgrImpl::SetScreenFactory(ScreenFactory factory)
{
    Factory() = std::move(factory);
}

FormMgrImpl::FormMgrImpl(Frame* frame) : m_pFrame(frame), m_cache(FORM_COUNT, nullptr)
{
}

FormMgrImpl::~FormMgrImpl()
{
    // Cleared only when it points here, so destroying one navigator leaves another registered one
    // in place.
    if (m_instance == this) {
        m_instance = nullptr;
    }
}

result FormMgrImpl::OnTerminating()
{
    DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"begin");
    // The frame destroys the screens itself; the navigator only forgets them.
    m_stack.clear();
    std::fill(m_cache.begin(), m_cache.end(), nullptr);
    // Without a frame a later GoTo fails in GetForm, and with the stack empty Back and BackAll
    // return E_INVALID_STATE.
    m_pFrame = nullptr;
    DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"end");
    return E_SUCCESS;
}

void FormMgrImpl::OnFormBackRequested(Form&)
{
    m_mode = MODE_BACK;
    (void)Dispatch(0, nullptr);
}

result FormMgrImpl::GoTo(long id, IList* args)
{
    m_mode = MODE_PUSH;
    DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"GOTO %S", id);
    result r = Dispatch(id, args);
    DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"end");
    return r;
}

result FormMgrImpl::Back(IList* args)
{
    m_mode = MODE_BACK;
    return Dispatch(0, args);
}

result FormMgrImpl::BackAll()
{
    m_mode = MODE_BACK_ALL;
    return Dispatch(0, nullptr);
}

TolvoForm* FormMgrImpl::GetCurrentForm() const
{
    // Indexing needs no range check: Push stacks only ids that GetForm has accepted.
    return m_stack.empty() ? nullptr : m_cache[m_stack.back()];
}

FormId FormMgrImpl::GetCurrentFormType() const
{
    return m_stack.empty() ? FORM_NONE : static_cast<FormId>(m_stack.back());
}

TolvoForm* FormMgrImpl::GetCachedForm(long id) const
{
    return id >= 0 && id < FORM_COUNT ? m_cache[id] : nullptr;
}

result FormMgrImpl::Dispatch(long id, IList* args)
{
    result r = E_SUCCESS;
    // Screens are called during a transition, so an OnActivating that itself calls GoTo lands here
    // and gets E_INVALID_STATE. It has already overwritten m_mode, but the outer call read that
    // before it started.
    if (m_navigating) {
        // The outer transition would override whatever a nested one showed.
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"navigation refused while a transition runs");
        r = E_INVALID_STATE;
    } else {
        NavigationScope scope(m_navigating);
        switch (m_mode) {
        case MODE_PUSH:
            r = Push(id, args);
            break;
        case MODE_BACK:
            r = Pop(1, args);
            break;
        default:
            // Everything above the bottom screen goes: with four stacked ids the count is 3. With
            // one id it is 0, which Pop refuses.
            r = Pop(static_cast<int>(m_stack.size()) - 1, nullptr);
            break;
        }
    }
    DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"req: %S", id);
    // Runs for refused and failed transitions too, so the caller must not touch args after the
    // call.
    DeleteArgs(args);
    DebugLog::GetInstance()->LogMemory(__PRETTY_FUNCTION__, __LINE__);
    DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"end");
    return r;
}

// Returns the cached screen or builds, initialises and adds a new one. created is true only for a
// new one, which lets Push drop it again if the transition fails. On null the reason is in the
// last result, which Push and Pop return.
TolvoForm* FormMgrImpl::GetForm(long id, bool& created)
{
    created = false;
    ClearLastResult();
    if (id < 0 || id >= FORM_COUNT) {
        SetLastResult(E_FORM_ID_UNKNOWN);
        return nullptr;
    }
    if (m_cache[id] != nullptr) {
        return m_cache[id];
    }
    TolvoForm* form = Factory() ? Factory()(id) : CreateScreen(id);
    if (form == nullptr || m_pFrame == nullptr) {
        // Deleted before the last result is set, so nothing the destructor does can replace the
        // code the caller reads.
        delete form;
        SetLastResult(E_FORM_NOT_BUILT);
        return nullptr;
    }
    if (form->Initialize() != E_SUCCESS || m_pFrame->AddControl(*form) != E_SUCCESS) {
        // Not kept: a later GoTo builds it again.
        delete form;
        SetLastResult(E_FORM_NOT_BUILT);
        return nullptr;
    }
    m_cache[id] = form;
    created = true;
    return form;
}

result FormMgrImpl::Push(long id, IList* args)
{
    bool created = false;
    // The target is built before the current screen is asked to leave, so a failed build leaves
    // the shown screen undisturbed.
    TolvoForm* target = GetForm(id, created);
    if (target == nullptr) {
        return GetLastResult();
    }
    // Copied before any change: Restore needs it to roll back and ReleaseUnstacked to see which
    // ids have left.
    const std::deque<long> oldStack = m_stack;
    TolvoForm* current = GetCurrentForm();
    if (current != nullptr) {
        result r = current->OnDeactivating();
        if (r != E_SUCCESS) {
            DiscardNew(id, created);
            return r;
        }
    }
    // A screen without history becomes the new bottom: from [A, B], going to such a C leaves [C],
    // and Back then has nowhere to go. With history the stack becomes [A, B, C]. An id may be
    // stacked twice, both entries sharing one cached screen.
    if (!target->IsKeepHistory()) {
        m_stack.clear();
    }
    m_stack.push_back(id);
    result r = Show(id, *target, args);
    if (r != E_SUCCESS) {
        // The stack must be restored first: until then the failed id is still on it, and
        // DiscardNew keeps any stacked id.
        Restore(oldStack, current);
        DiscardNew(id, created);
        return r;
    }
    // Old screens are destroyed only now, after the new one is shown, because a failure above
    // still needs them.
    ReleaseUnstacked(oldStack);
    return E_SUCCESS;
}

result FormMgrImpl::Pop(int count, IList* args)
{
    if (m_stack.empty()) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"There's no form on stack, nothing to pop.");
        return E_INVALID_STATE;
    }
    if (m_stack.size() == 1 || count <= 0) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__,
                                        L"There's no form on stack to back, nothing to show.");
        return E_INVALID_STATE;
    }
    count = std::min(count, static_cast<int>(m_stack.size()) - 1);
    const std::deque<long> oldStack = m_stack;
    TolvoForm* shown = GetCurrentForm();
    for (int i = 0; i < count; ++i) {
        TolvoForm* top = GetCurrentForm();
        if (top != nullptr) {
            // Each screen passed over may refuse. With [1, 4, 6] and a count of 2, 6 is
            // deactivated and popped; if 4 then refuses, the stack returns to [1, 4, 6] and 6 is
            // activated again.
            result r = top->OnDeactivating();
            if (r != E_SUCCESS) {
                // The first screen asked is the one shown: its refusal changes nothing.
                Restore(oldStack, i == 0 ? nullptr : shown);
                return r;
            }
        }
        m_stack.pop_back();
    }
    const long newTop = m_stack.back();
    bool created = false;
    // A screen of the same id higher up may have been destroyed before: build it again.
    TolvoForm* target = m_cache[newTop] != nullptr ? m_cache[newTop] : GetForm(newTop, created);
    result r = target != nullptr ? Show(newTop, *target, args) : GetLastResult();
    if (r != E_SUCCESS) {
        Restore(oldStack, shown);
        DiscardNew(newTop, created);
        return r;
    }
    ReleaseUnstacked(oldStack);
    return E_SUCCESS;
}

result FormMgrImpl::Show(long id, TolvoForm& form, IList* args)
{
    result r = form.OnActivating(args);
    if (r != E_SUCCESS) {
        return r;
    }
    r = m_pFrame != nullptr ? m_pFrame->SetCurrentForm(form) : E_INVALID_STATE;
    // The screen had accepted the activation, so it is told to undo it before the caller returns
    // to the previous one.
    if (r != E_SUCCESS) {
        (void)form.OnDeactivating();
        return r;
    }
    form.SetOrientation(OrientationFor(id));
    form.Draw();
    form.Show();
    return E_SUCCESS;
}

void FormMgrImpl::Restore(const std::deque<long>& oldStack, TolvoForm* deactivated)
{
    m_stack = oldStack;
    // A null screen means none was deactivated, so putting the stack back is enough.
    if (deactivated == nullptr || m_stack.empty() || m_cache[m_stack.back()] != deactivated) {
        return;
    }
    // No arguments are passed, since those the screen first received were deleted after its own
    // transition. A refusal is only logged, and the screen is shown anyway.
    if (deactivated->OnActivating(nullptr) != E_SUCCESS) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"previous form refused to come back: %S",
                                        m_stack.back());
    }
    if (m_pFrame != nullptr && m_pFrame->SetCurrentForm(*deactivated) == E_SUCCESS) {
        deactivated->SetOrientation(OrientationFor(m_stack.back()));
        deactivated->Draw();
        deactivated->Show();
    }
}

void FormMgrImpl::ReleaseUnstacked(const std::deque<long>& oldStack)
{
    for (long id : oldStack) {
        // An id stacked twice in oldStack is handled once: the first pass empties its cache slot
        // and the second finds null.
        if (!IsStacked(id) && m_cache[id] != nullptr && !m_cache[id]->IsKeepAlive()) {
            RemoveScreen(id);
        }
    }
}

void FormMgrImpl::DiscardNew(long id, bool created)
{
    if (created && !IsStacked(id) && m_cache[id] != nullptr && !m_cache[id]->IsKeepAlive()) {
        RemoveScreen(id);
    }
}

void FormMgrImpl::RemoveScreen(long id)
{
    DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"removing form: %S", id);
    TolvoForm* form = m_cache[id];
    // The slot is emptied before the frame removes the screen, so a lookup made during the removal
    // cannot return it, and a later GoTo builds a new one.
    m_cache[id] = nullptr;
    if (m_pFrame == nullptr || m_pFrame->RemoveControl(*form) != E_SUCCESS) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"form could not be removed: %S", id);
    }
}

bool FormMgrImpl::IsStacked(long id) const
{
    return std::find(m_stack.begin(), m_stack.end(), id) != m_stack.end();
}

Orientation FormMgrImpl::OrientationFor(long id) const
{
    // These two stay portrait whatever the setting says; the other screens rotate only when
    // landscape is enabled.
    if (id == FORM_ACTIVATION || id == FORM_REGISTRATION) {
        return ORIENTATION_PORTRAIT;
    }
    return SettingsStore::GetInstance()->IsLandScapeEnabled() ? ORIENTATION_AUTOMATIC : ORIENTATION_PORTRAIT;
}
