/*
 * Holds a form's title, description and up to two buttons, one left and one right, each in a fixed
 * slot with its own flags for being set and being enabled. Setters change this state and return a
 * result; taps arrive through HandleTap. The form owns its header, and m_pForm points back without
 * owning.
 */
#pragma once
// The title bar of a form (96 px below the indicator). Its buttons report their action ids to the
// header's action listeners. Hiding the header gives its height to the client area.
#include <vector>

#include "pal/graphics/Color.h"
#include "pal/ui/Control.h"
#include "pal/ui/controls/ButtonItem.h"

namespace pal::ui { class IActionEventListener; }

namespace pal::ui::controls {

class Form;

enum HeaderStyle {
    HEADER_STYLE_TITLE = 0,
    HEADER_STYLE_TITLE_BUTTON = 1,
    HEADER_STYLE_SEGMENTED = 2,
    HEADER_STYLE_TAB = 3,
};

enum ButtonPosition {
    BUTTON_POSITION_LEFT = 0,
    BUTTON_POSITION_RIGHT = 1,
};

class Header : public Control {
public:
    Header();
    ~Header() override;

    result SetStyle(HeaderStyle style);
    HeaderStyle GetStyle() const { return m_style; }
    result SetTitleText(const pal::base::String& text);
    pal::base::String GetTitleText() const { return m_title; }
    result SetDescriptionText(const pal::base::String& text);
    result SetTitleTextColor(const pal::graphics::Color& color);
    result SetColor(const pal::graphics::Color& color);
    pal::graphics::Color GetColor() const { return m_color; }
    result SetButton(ButtonPosition position, const ButtonItem& button);
    result RemoveButtonAt(ButtonPosition position);
    result RemoveAllButtons();
    // The comparison gives 0 or 1, so the index stays inside the array: BUTTON_POSITION_RIGHT
    // reads slot 1 and every other value reads slot 0.
    bool IsButtonSet(ButtonPosition position) const { return m_hasButton[position == BUTTON_POSITION_RIGHT]; }
    result SetButtonEnabled(ButtonPosition position, bool enable);
    result AddActionEventListener(IActionEventListener& listener);
    result RemoveActionEventListener(IActionEventListener& listener);

private:
    friend class detail::ControlPeer;
    friend class Form;
    void HandleTap(const pal::graphics::Point& local) override;
    void Describe(detail::ViewNode& node) const override;

    HeaderStyle m_style = HEADER_STYLE_TITLE;
    pal::base::String m_title;
    pal::base::String m_description;
    pal::graphics::Color m_color;
    pal::graphics::Color m_titleColor;
    ButtonItem m_buttons[2];
    // The slots in m_buttons always hold a ButtonItem, even before one is set, so this flag is
    // what tells a real button from a default one.
    bool m_hasButton[2] = {false, false};
    bool m_buttonEnabled[2] = {true, true};
    // Raw pointers, not owned: a listener has to stay alive while it is registered.
    std::vector<IActionEventListener*> m_actionListeners;
    Form* m_pForm = nullptr;
};

}  // namespace pal::ui::controls
