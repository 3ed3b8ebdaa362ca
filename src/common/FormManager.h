#pragma once
// The one navigator of the application's screens: a stack of screen ids (the current screen on top),
// each screen created on first use and cached, keep-alive screens for the whole run.
//
// Contracts:
// - Navigation is synchronous: GoTo, Back and BackAll run the whole transition (the leaving screen's
//   OnDeactivating, the arriving screen's OnActivating, making it current, orientation, draw, show)
//   before they return.
// - The navigator owns args and deletes the list and its elements after the transition, whether it
//   succeeded or not.
// - A refused or failed transition changes nothing: the stack and the screen shown stay as they were
//   (a screen that was already deactivated is activated again with no list). Screens left behind are
//   destroyed only after the new screen is shown. The last stacked screen is never popped.
// - Navigating from inside a screen's OnActivating or OnDeactivating is refused (E_INVALID_STATE).
#include "Osp.h"
#include "common/FormId.h"
#include "pal/base/collection/IList.h"
#include "pal/ui/controls/Frame.h"
#include "pal/ui/controls/IFormBackEventListener.h"

class TolvoForm;

class FormManager : public Osp::Ui::Controls::IFormBackEventListener {
public:
    // A null frame means the application's frame. The first call creates the navigator.
    static FormManager* GetInstance(Osp::Ui::Controls::Frame* frame = nullptr);

    // The back key of a screen that registered the navigator: Back(null).
    void OnFormBackRequested(Osp::Ui::Controls::Form& source) override = 0;
    // E_FORM_ID_UNKNOWN for an id of 23 or more, E_FORM_NOT_BUILT when the screen cannot be built,
    // the refusing screen's result, or E_SUCCESS.
    virtual result GoTo(long id, Osp::Base::Collection::IList* args = nullptr) = 0;
    virtual result Back(Osp::Base::Collection::IList* args = nullptr) = 0;
    // Back to the bottom screen of the stack.
    virtual result BackAll() = 0;
    // The screen of the top id; null when the stack is empty.
    virtual TolvoForm* GetCurrentForm() const = 0;
    // The top id; FORM_NONE when the stack is empty.
    virtual FormId GetCurrentFormType() const = 0;

    virtual ~FormManager() = default;

protected:
    static FormManager* m_instance;
};
