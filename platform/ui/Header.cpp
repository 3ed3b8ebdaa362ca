/*
 * Keeps a header's title, description, colours and up to two buttons, and turns a tap on a button
 * into an action event. Slot 0 is the left button and slot 1 the right one; three parallel arrays
 * hold the item, its presence and its enabled state, and the last two matter only together.
 * HandleTap and Describe take their rectangles from the same ButtonRect, so the area that reacts
 * is the area that is described.
 */
#include "pal/ui/controls/Header.h"

#include "pal/ui/IActionEventListener.h"
#include "BitmapCopy_p.h"
#include "ControlPeer_p.h"
#include "Dispatch_p.h"

namespace pal::ui::controls {

using pal::graphics::Rectangle;

namespace {
constexpr int BUTTON_WIDTH = 130;
constexpr int BUTTON_HEIGHT = 68;
constexpr int BUTTON_MARGIN = 8;

// Centres the button vertically and sets it against one edge. For a header of 720 by 96, y is (96
// - 68) / 2 = 14 and x is 8 on the left or 720 - 8 - 130 = 582 on the right. Nothing is cached, so
// the place follows the header's size.
Rectangle ButtonRect(int headerWidth, int headerHeight, int side)
{
    int y = (headerHeight - BUTTON_HEIGHT) / 2;
    int x = side == 0 ? BUTTON_MARGIN : headerWidth - BUTTON_MARGIN - BUTTON_WIDTH;
    return Rectangle(x, y, BUTTON_WIDTH, BUTTON_HEIGHT);
}
}  // namespace

Header::Header() : m_color(111, 58, 131, 255), m_titleColor(255, 255, 255, 255) {}
Header::~Header() = default;

result Header::SetStyle(HeaderStyle style)
{
    m_style = style;
    MarkChanged();
    return E_SUCCESS;
}

result Header::SetTitleText(const pal::base::String& text)
{
    m_title = text;
    MarkChanged();
    return E_SUCCESS;
}

result Header::SetDescriptionText(const pal::base::String& text)
{
    m_description = text;
    MarkChanged();
    return E_SUCCESS;
}

result Header::SetTitleTextColor(const pal::graphics::Color& color)
{
    m_titleColor = color;
    return E_SUCCESS;
}

result Header::SetColor(const pal::graphics::Color& color)
{
    m_color = color;
    return E_SUCCESS;
}

result Header::SetButton(ButtonPosition position, const ButtonItem& button)
{
    // Positions other than the right one share slot 0.
    int side = position == BUTTON_POSITION_RIGHT ? 1 : 0;
    m_buttons[side] = button;
    m_hasButton[side] = true;
    // A new button starts enabled, even where it replaces a disabled one.
    m_buttonEnabled[side] = true;
    MarkChanged();
    return E_SUCCESS;
}

result Header::RemoveButtonAt(ButtonPosition position)
{
    int side = position == BUTTON_POSITION_RIGHT ? 1 : 0;
    if (!m_hasButton[side]) {
        return E_OBJ_NOT_FOUND;
    }
    // Only the flag is cleared. The old item stays in its slot, so readers must test m_hasButton
    // first.
    m_hasButton[side] = false;
    MarkChanged();
    return E_SUCCESS;
}

result Header::RemoveAllButtons()
{
    m_hasButton[0] = m_hasButton[1] = false;
    MarkChanged();
    return E_SUCCESS;
}

result Header::SetButtonEnabled(ButtonPosition position, bool enable)
{
    int side = position == BUTTON_POSITION_RIGHT ? 1 : 0;
    // The button has to be set first, as an empty slot keeps no enabled state for later.
    if (!m_hasButton[side]) {
        return E_OBJ_NOT_FOUND;
    }
    m_buttonEnabled[side] = enable;
    return E_SUCCESS;
}

result Header::AddActionEventListener(IActionEventListener& listener)
{
    return detail::AddListener(m_actionListeners, listener);
}

result Header::RemoveActionEventListener(IActionEventListener& listener)
{
    return detail::RemoveListener(m_actionListeners, listener);
}

void Header::HandleTap(const pal::graphics::Point& local)
{
    for (int side = 0; side < 2; ++side) {
        if (m_hasButton[side] && m_buttonEnabled[side] && ButtonRect(GetWidth(), GetHeight(), side).Contains(local)) {
            // The id is copied before the listeners run, since one of them may replace the button.
            // The loop ends after one hit, and nothing of the header is read after Notify.
            const int actionId = m_buttons[side].GetActionId();
            detail::Notify(detail::ControlPeer::Id(*this), m_actionListeners,
                           [this, actionId](IActionEventListener& l) { l.OnActionPerformed(*this, actionId); });
            return;
        }
    }
}

void Header::Describe(detail::ViewNode& node) const
{
    node.kind = "Header";
    node.text = m_title;
    node.background = m_color;
    node.textColor = m_titleColor;
    node.textSize = 36;
    node.Prop("style", static_cast<int>(m_style));
    if (!m_description.IsEmpty()) {
        node.Prop("description", m_description.ToStdString());
    }
    for (int side = 0; side < 2; ++side) {
        if (!m_hasButton[side]) {
            continue;
        }
        detail::ViewPart part;
        part.text = m_buttons[side].GetText();
        part.actionId = m_buttons[side].GetActionId();
        // A disabled button is still described, marked as such; only an empty slot is left out.
        part.enabled = m_buttonEnabled[side];
        part.rect = ButtonRect(GetWidth(), GetHeight(), side);
        part.color = pal::graphics::Color(77, 33, 91, 255);
        if (const pal::graphics::Bitmap* icon = m_buttons[side].GetIcon(BUTTON_ITEM_STATUS_NORMAL)) {
            part.icon = detail::CopyBitmap(*icon);
            part.iconName = detail::BitmapName(part.icon);
        }
        node.parts.push_back(part);
    }
}

}  // namespace pal::ui::controls
