#pragma once
// A check box (or radio button). A tap toggles the state and then reports the checked or unchecked
// action id; SetSelected from code reports nothing.
#include "pal/ui/controls/Button.h"

namespace pal::ui::controls {

enum CheckButtonStyle {
    CHECK_BUTTON_STYLE_MARK = 0,
    CHECK_BUTTON_STYLE_MARK_WITH_DIVIDER = 1,
    CHECK_BUTTON_STYLE_ONOFF = 2,
    CHECK_BUTTON_STYLE_RADIO = 3,
};

class CheckButton : public Button {
public:
    CheckButton() = default;
    ~CheckButton() override = default;

    result Construct(const pal::graphics::Rectangle& rect, CheckButtonStyle style = CHECK_BUTTON_STYLE_MARK,
                     const pal::base::String& text = pal::base::String());
    void SetActionId(int checkedActionId, int uncheckedActionId, int selectedActionId = -1);
    int GetCheckedActionId() const { return m_checkedId; }
    int GetUncheckedActionId() const { return m_uncheckedId; }
    void SetSelected(bool select);
    bool IsSelected() const { return m_selected; }
    CheckButtonStyle GetStyle() const { return m_style; }

protected:
    void OnTapped() override;

private:
    friend class detail::ControlPeer;
    void Describe(detail::ViewNode& node) const override;

    CheckButtonStyle m_style = CHECK_BUTTON_STYLE_MARK;
    int m_checkedId = -1;
    int m_uncheckedId = -1;
    int m_selectedId = -1;
    bool m_selected = false;
};

}  // namespace pal::ui::controls
