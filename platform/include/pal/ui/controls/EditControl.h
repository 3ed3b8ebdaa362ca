#pragma once
// What edit fields, edit areas and search bars share: the text, the guide text, the keypad and the
// text, keypad and scroll-panel listeners.
//
// Contracts:
// - SetText, Clear, AppendText and InsertTextAt from code raise no text event. Each edit by the
//   user (one typed character, one deletion, a paste) raises one OnTextValueChanged, after the text
//   has changed.
// - Opening the keypad (a tap on the field, ShowKeypad): the field takes the focus, then
//   OnKeypadWillOpen, OnKeypadOpened. Closing (HideKeypad, the focus leaving): OnKeypadClosed.
//   ShowKeypad on an open keypad and HideKeypad on a closed one do nothing.
// - The field limits its text to the limit length (characters beyond are not inserted).
#include <memory>
#include <vector>

#include "pal/graphics/Color.h"
#include "pal/ui/Control.h"
#include "pal/ui/IKeypadEventListener.h"

namespace pal::graphics { class Bitmap; }
namespace pal::ui {
class ITextEventListener;
class IScrollPanelEventListener;
class IActionEventListener;
}  // namespace pal::ui

namespace pal::ui::controls {

enum EditStatus {
    EDIT_STATUS_NORMAL = 0,
    EDIT_STATUS_DISABLED = 1,
    EDIT_STATUS_HIGHLIGHTED = 2,
    EDIT_STATUS_PRESSED = 3,
};

enum EditTextColor {
    EDIT_TEXT_COLOR_NORMAL = 0,
    EDIT_TEXT_COLOR_DISABLED = 1,
    EDIT_TEXT_COLOR_HIGHLIGHTED = 2,
    EDIT_TEXT_COLOR_LINK = 3,
};

class EditControl : public Control {
public:
    EditControl();
    ~EditControl() override;

    pal::base::String GetText() const { return m_text; }
    result SetText(const pal::base::String& text);
    result Clear();
    result AppendText(const pal::base::String& text);
    result InsertTextAt(int index, const pal::base::String& text);
    int GetTextLength() const { return m_text.GetLength(); }
    result SetGuideText(const pal::base::String& text);
    pal::base::String GetGuideText() const { return m_guideText; }
    result SetGuideTextColor(const pal::graphics::Color& color);
    result SetTextColor(EditTextColor type, const pal::graphics::Color& color);
    pal::graphics::Color GetTextColor(EditTextColor type) const { return m_textColors[type]; }
    result SetTextSize(int size);
    int GetTextSize() const { return m_textSize; }
    result SetLimitLength(int limitLength);
    int GetLimitLength() const { return m_limit; }
    result SetCursorPosition(int position);
    int GetCursorPosition() const { return m_cursor; }

    result SetColor(EditStatus status, const pal::graphics::Color& color);
    result SetBackgroundBitmap(EditStatus status, const pal::graphics::Bitmap& bitmap);

    result ShowKeypad();
    result HideKeypad();
    bool IsKeypadOpened() const { return m_keypadOpen; }
    result SetKeypadEnabled(bool enable);
    bool IsKeypadEnabled() const { return m_keypadEnabled; }
    result SetKeypadAction(KeypadAction action);
    KeypadAction GetKeypadAction() const { return m_keypadAction; }
    result SetOverlayKeypadCommandButtonVisible(bool visible);
    bool IsOverlayKeypadCommandButtonVisible() const { return m_commandButtons; }

    result AddTextEventListener(ITextEventListener& listener);
    result RemoveTextEventListener(ITextEventListener& listener);
    result AddKeypadEventListener(IKeypadEventListener& listener);
    result RemoveKeypadEventListener(IKeypadEventListener& listener);
    result AddScrollPanelEventListener(IScrollPanelEventListener& listener);
    result RemoveScrollPanelEventListener(IScrollPanelEventListener& listener);

protected:
    // A tap on the field: focus and keypad. The search bar enters input mode first.
    virtual void OnFieldTapped();
    void DescribeEdit(detail::ViewNode& node) const;

private:
    friend class detail::ControlPeer;
    void HandleTap(const pal::graphics::Point& local) override;
    // Input as the user makes it (the frame or the test driver).
    void UserType(const pal::base::String& text);  // one event per character
    void UserBackspace(int count);                 // one event per deleted character
    void UserPaste(const pal::base::String& text); // one event
    void UserCancel();
    void UserKeypadAction();
    void NotifyTextChanged();
    void NotifyKeypad(int which);  // 0 will-open, 1 opened, 2 closed

    pal::base::String m_text;
    pal::base::String m_guideText;
    pal::graphics::Color m_guideColor{144, 144, 144, 255};
    pal::graphics::Color m_textColors[4];
    pal::graphics::Color m_colors[4];
    std::shared_ptr<pal::graphics::Bitmap> m_backgrounds[4];
    int m_textSize = 28;
    int m_limit = 1000;
    int m_cursor = 0;
    bool m_keypadOpen = false;
    bool m_keypadEnabled = true;
    bool m_commandButtons = true;
    KeypadAction m_keypadAction = KEYPAD_ACTION_ENTER;
    std::vector<ITextEventListener*> m_textListeners;
    std::vector<IKeypadEventListener*> m_keypadListeners;
    std::vector<IScrollPanelEventListener*> m_scrollPanelListeners;
};

}  // namespace pal::ui::controls
