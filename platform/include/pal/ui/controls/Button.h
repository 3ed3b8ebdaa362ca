/*
 * Keeps a button's text and look, and turns a tap into calls to its registered listeners. A tap
 * enters through the private HandleTap override, the virtual OnTapped is the step a subclass can
 * replace, and NotifyAction carries an id to the listeners in m_actionListeners. The setters hold
 * the appearance per status, and Describe reports the button into a ViewNode.
 */
#pragma once
// A push button. A tap (press and release on the button) reports its action id to the action
// listeners after the touch listeners. Colours and backgrounds per status; the bitmaps are copied.
#include <memory>
#include <vector>

#include "pal/graphics/Color.h"
#include "pal/ui/Control.h"
#include "pal/ui/controls/Alignment.h"

namespace pal::graphics { class Bitmap; }
namespace pal::ui { class IActionEventListener; }

namespace pal::ui::controls {

// The values index Button's four-entry colour arrays directly, so they stay contiguous from 0 and
// the arrays must grow with them.
enum ButtonStatus {
    BUTTON_STATUS_NORMAL = 0,
    BUTTON_STATUS_DISABLED = 1,
    BUTTON_STATUS_PRESSED = 2,
    BUTTON_STATUS_HIGHLIGHTED = 3,
};

class Button : public Control {
public:
    Button();
    ~Button() override;

    result Construct(const pal::graphics::Rectangle& rect, const pal::base::String& text = pal::base::String());
    result SetText(const pal::base::String& text);
    pal::base::String GetText() const { return m_text; }
    void SetActionId(int actionId) { m_actionId = actionId; }
    int GetActionId() const { return m_actionId; }
    result AddActionEventListener(IActionEventListener& listener);
    result RemoveActionEventListener(IActionEventListener& listener);

    result SetColor(ButtonStatus status, const pal::graphics::Color& color);
    // Reads the entry without consulting m_hasColor, so a status with no colour set gives the
    // array's initial value; the status must be 0 to 3.
    pal::graphics::Color GetColor(ButtonStatus status) const { return m_colors[status]; }
    result SetTextColor(const pal::graphics::Color& color);
    pal::graphics::Color GetTextColor() const { return m_textColor; }
    result SetPressedTextColor(const pal::graphics::Color& color);
    result SetHighlightedTextColor(const pal::graphics::Color& color);
    result SetTextSize(int size);
    int GetTextSize() const { return m_textSize; }
    result SetTextHorizontalAlignment(HorizontalAlignment alignment);
    result SetTextVerticalAlignment(VerticalAlignment alignment);

    result SetNormalBackgroundBitmap(const pal::graphics::Bitmap& bitmap);
    result SetPressedBackgroundBitmap(const pal::graphics::Bitmap& bitmap);
    result SetHighlightedBackgroundBitmap(const pal::graphics::Bitmap& bitmap);
    result SetNormalBitmap(const pal::graphics::Point& position, const pal::graphics::Bitmap& bitmap);
    result SetPressedBitmap(const pal::graphics::Point& position, const pal::graphics::Bitmap& bitmap);

protected:
    // A tap on an enabled button; Button reports its action id.
    virtual void OnTapped();
    // Takes the id as an argument instead of reading m_actionId, so that a subclass with several
    // ids, such as CheckButton, can choose which one to report.
    void NotifyAction(int actionId);

protected:
    void Describe(detail::ViewNode& node) const override;

private:
    friend class detail::ControlPeer;
    void HandleTap(const pal::graphics::Point& local) override;

    pal::base::String m_text;
    int m_actionId = -1;
    pal::graphics::Color m_colors[4];
    bool m_hasColor[4] = {false, false, false, false};
    pal::graphics::Color m_textColor{255, 255, 255, 255};
    pal::graphics::Color m_pressedTextColor{255, 255, 255, 255};
    pal::graphics::Color m_highlightedTextColor{255, 255, 255, 255};
    int m_textSize = 30;
    HorizontalAlignment m_hAlign = ALIGNMENT_CENTER;
    VerticalAlignment m_vAlign = ALIGNMENT_MIDDLE;
    // Not indexed by ButtonStatus: pressed is slot 1 here but BUTTON_STATUS_PRESSED is 2, and
    // highlighted is slot 2 but its status is 3.
    std::shared_ptr<pal::graphics::Bitmap> m_backgrounds[3];  // normal, pressed, highlighted
    std::shared_ptr<pal::graphics::Bitmap> m_normalBitmap;
    pal::graphics::Point m_normalBitmapPosition;
    // Raw pointers to listeners passed in by reference; a listener must be removed before it is
    // destroyed if the button outlives it.
    std::vector<IActionEventListener*> m_actionListeners;
};

}  // namespace pal::ui::controls
