/*
 * Keeps a push button's text, colours and bitmaps, describes them for the screen, and turns taps
 * into action events. A tap enters at HandleTap, which drops it when the button is disabled, then
 * goes through OnTapped to NotifyAction and the action listeners. Bitmaps are copied when set, so
 * callers may free theirs. Setters whose value shows at once call MarkChanged.
 */
#include "pal/ui/controls/Button.h"

#include "pal/ui/IActionEventListener.h"
#include "BitmapCopy_p.h"
#include "ControlPeer_p.h"
#include "Dispatch_p.h"

namespace pal::ui::controls {

using pal::graphics::Color;

Button::Button()
{
    m_colors[BUTTON_STATUS_NORMAL] = Color(77, 33, 91, 255);
    m_colors[BUTTON_STATUS_DISABLED] = Color(150, 140, 155, 255);
    m_colors[BUTTON_STATUS_PRESSED] = Color(55, 23, 71, 255);
    m_colors[BUTTON_STATUS_HIGHLIGHTED] = Color(55, 23, 71, 255);
}

Button::~Button() = default;

result Button::Construct(const pal::graphics::Rectangle& rect, const pal::base::String& text)
{
    // The text is stored before the bounds are applied, so it is kept even if SetBounds returns an
    // error.
    m_text = text;
    return SetBounds(rect);
}

result Button::SetText(const pal::base::String& text)
{
    m_text = text;
    MarkChanged();
    return E_SUCCESS;
}

result Button::AddActionEventListener(IActionEventListener& listener)
{
    return detail::AddListener(m_actionListeners, listener);
}

result Button::RemoveActionEventListener(IActionEventListener& listener)
{
    return detail::RemoveListener(m_actionListeners, listener);
}

result Button::SetColor(ButtonStatus status, const Color& color)
{
    // The status is used as an array index below, and an enum can carry a value outside its names
    // through a cast.
    if (status < BUTTON_STATUS_NORMAL || status > BUTTON_STATUS_HIGHLIGHTED) {
        return E_INVALID_ARG;
    }
    m_colors[status] = color;
    m_hasColor[status] = true;
    MarkChanged();
    return E_SUCCESS;
}

result Button::SetTextColor(const Color& color)
{
    m_textColor = color;
    MarkChanged();
    return E_SUCCESS;
}

result Button::SetPressedTextColor(const Color& color)
{
    // Describe does not report this colour, so no redraw is requested.
    m_pressedTextColor = color;
    return E_SUCCESS;
}

result Button::SetHighlightedTextColor(const Color& color)
{
    m_highlightedTextColor = color;
    return E_SUCCESS;
}

result Button::SetTextSize(int size)
{
    if (size <= 0) {
        return E_INVALID_ARG;
    }
    m_textSize = size;
    return E_SUCCESS;
}

result Button::SetTextHorizontalAlignment(HorizontalAlignment alignment)
{
    m_hAlign = alignment;
    return E_SUCCESS;
}

result Button::SetTextVerticalAlignment(VerticalAlignment alignment)
{
    m_vAlign = alignment;
    return E_SUCCESS;
}

result Button::SetNormalBackgroundBitmap(const pal::graphics::Bitmap& bitmap)
{
    // The copy replaces the old bitmap before it is checked: an unconstructed bitmap clears the
    // background and gives E_INVALID_ARG.
    m_backgrounds[0] = detail::CopyBitmap(bitmap);
    MarkChanged();
    return m_backgrounds[0] ? E_SUCCESS : E_INVALID_ARG;
}

result Button::SetPressedBackgroundBitmap(const pal::graphics::Bitmap& bitmap)
{
    m_backgrounds[1] = detail::CopyBitmap(bitmap);
    return m_backgrounds[1] ? E_SUCCESS : E_INVALID_ARG;
}

result Button::SetHighlightedBackgroundBitmap(const pal::graphics::Bitmap& bitmap)
{
    m_backgrounds[2] = detail::CopyBitmap(bitmap);
    return m_backgrounds[2] ? E_SUCCESS : E_INVALID_ARG;
}

result Button::SetNormalBitmap(const pal::graphics::Point& position, const pal::graphics::Bitmap& bitmap)
{
    m_normalBitmap = detail::CopyBitmap(bitmap);
    m_normalBitmapPosition = position;
    MarkChanged();
    return m_normalBitmap ? E_SUCCESS : E_INVALID_ARG;
}

result Button::SetPressedBitmap(const pal::graphics::Point&, const pal::graphics::Bitmap& bitmap)
{
    return detail::CopyBitmap(bitmap) ? E_SUCCESS : E_INVALID_ARG;
}

// CheckButton replaces this step to flip its state and choose another action id.
void Button::OnTapped() { NotifyAction(m_actionId); }

void Button::NotifyAction(int actionId)
{
    detail::Notify(detail::ControlPeer::Id(*this), m_actionListeners,
                   [this, actionId](IActionEventListener& l) { l.OnActionPerformed(*this, actionId); });
}

void Button::Describe(detail::ViewNode& node) const
{
    node.kind = "Button";
    node.text = m_text;
    node.textSize = m_textSize;
    node.hAlign = m_hAlign;
    node.vAlign = m_vAlign;
    node.textColor = m_textColor;
    // Only the normal and disabled colours are described; the pressed and highlighted ones do not
    // reach the node.
    node.background = m_colors[IsEnabled() ? BUTTON_STATUS_NORMAL : BUTTON_STATUS_DISABLED];
    // The node has room for one image, and the background bitmap wins over the normal bitmap when
    // both are set.
    if (m_backgrounds[0]) {
        node.image = m_backgrounds[0];
        node.imageName = detail::BitmapName(m_backgrounds[0]);
    } else if (m_normalBitmap) {
        node.image = m_normalBitmap;
        node.imageName = detail::BitmapName(m_normalBitmap);
    }
    node.Prop("action", m_actionId);
}

}  // namespace pal::ui::controls

namespace pal::ui::controls {

void Button::HandleTap(const pal::graphics::Point&)
{
    // The check stands before OnTapped, so subclasses that override OnTapped need not repeat it.
    if (IsEnabled()) {
        OnTapped();
    }
}

}  // namespace pal::ui::controls
