#pragma once
// The navigator. It is an invisible form added to the frame, so that it hears the frame's tear-down
// (OnTerminating) and forgets its screens before the frame destroys them.
#include <deque>
#include <functional>
#include <vector>

#include "common/FormManager.h"
#include "pal/ui/controls/Form.h"

class FormMgrImpl : public FormManager, public Osp::Ui::Controls::Form {
public:
    // Builds the screen object of an id (not yet initialised); null when it cannot be built.
    using ScreenFactory = std::function<TolvoForm*(long id)>;

    // A navigator added to the frame; when no frame exists, one that can navigate nowhere.
    static FormMgrImpl* CreateN(Osp::Ui::Controls::Frame* frame);
    // Replaces the screen classes (tests use recording screens); an empty factory restores them.
    static void SetScreenFactory(ScreenFactory factory);

    void OnFormBackRequested(Osp::Ui::Controls::Form& source) override;
    result GoTo(long id, Osp::Base::Collection::IList* args = nullptr) override;
    result Back(Osp::Base::Collection::IList* args = nullptr) override;
    result BackAll() override;
    TolvoForm* GetCurrentForm() const override;
    FormId GetCurrentFormType() const override;

    result OnTerminating() override;
    ~FormMgrImpl() override;

    // The stacked ids, bottom first (for diagnostics and tests).
    std::vector<long> GetStack() const { return std::vector<long>(m_stack.begin(), m_stack.end()); }
    // The cached screen of an id, or null.
    TolvoForm* GetCachedForm(long id) const;

private:
    enum Mode : unsigned char { MODE_PUSH = 0, MODE_BACK = 1, MODE_BACK_ALL = 2 };

    explicit FormMgrImpl(Osp::Ui::Controls::Frame* frame);

    [[nodiscard]] result Dispatch(long id, Osp::Base::Collection::IList* args);
    [[nodiscard]] TolvoForm* GetForm(long id, bool& created);
    [[nodiscard]] result Push(long id, Osp::Base::Collection::IList* args);
    // Pops count ids (down to the bottom screen at most) and shows the new top.
    [[nodiscard]] result Pop(int count, Osp::Base::Collection::IList* args);
    // OnActivating, current form, orientation, draw and show; on failure the screen is deactivated
    // again when it had accepted the activation.
    [[nodiscard]] result Show(long id, TolvoForm& form, Osp::Base::Collection::IList* args);
    // Puts the stack back and shows again the screen that was current before the transition.
    void Restore(const std::deque<long>& oldStack, TolvoForm* deactivated);
    // Destroys the cached screens of the ids that left the stack (keep-alive screens stay).
    void ReleaseUnstacked(const std::deque<long>& oldStack);
    void DiscardNew(long id, bool created);
    void RemoveScreen(long id);
    [[nodiscard]] bool IsStacked(long id) const;
    [[nodiscard]] Osp::Ui::Orientation OrientationFor(long id) const;

    Osp::Ui::Controls::Frame* m_pFrame;
    std::deque<long> m_stack;
    std::vector<TolvoForm*> m_cache;
    unsigned char m_mode = MODE_PUSH;
    bool m_navigating = false;
};
