#pragma once
// Base of every screen. The navigator (FormManager) creates a screen, calls Initialize() (which
// builds the form from its layout resource) and adds it to the frame; after that the screen hears
// OnActivating each time it becomes current and OnDeactivating before it is covered or popped.
// OnDeactivating may be called twice in a row (BackAll passes screens it does not show again), so
// it must be idempotent.
#include "Osp.h"
#include "pal/base/String.h"
#include "pal/base/collection/IList.h"
#include "pal/ui/IKeyEventListener.h"
#include "pal/ui/controls/Form.h"

class TolvoForm : public Osp::Ui::Controls::Form, public Osp::Ui::IKeyEventListener {
public:
    TolvoForm(const Osp::Base::String& resourceName, bool keepAlive, bool keepHistory);
    ~TolvoForm() override;

    // Form::Construct(m_resourceName); only the navigator calls it.
    virtual result Initialize();

    result OnInitializing() override;
    result OnTerminating() override;

    // Non-zero refuses the transition. The navigator owns args and deletes it afterwards: copy what
    // is needed (Utils::CopyArrayN).
    virtual result OnActivating(Osp::Base::Collection::IList* args);
    virtual result OnDeactivating();
    virtual void OnForeground() {}
    virtual void OnUpdateListView() {}
    virtual void OnBackground() {}
    virtual void RefreshScreen() {}

    // The key that switches the screen on tells the messaging engine, which then refreshes the
    // current list when the application comes to the foreground.
    void OnKeyPressed(const Osp::Ui::Control& source, Osp::Ui::KeyCode keyCode) override;
    void OnKeyReleased(const Osp::Ui::Control& source, Osp::Ui::KeyCode keyCode) override;
    void OnKeyLongPressed(const Osp::Ui::Control& source, Osp::Ui::KeyCode keyCode) override;

    const Osp::Base::String& GetResourceName() const { return m_resourceName; }
    bool IsKeepAlive() const { return m_keepAlive; }
    bool IsKeepHistory() const { return m_keepHistory; }

protected:
    Osp::Base::String m_resourceName;
    bool m_keepAlive;
    bool m_keepHistory;
};
