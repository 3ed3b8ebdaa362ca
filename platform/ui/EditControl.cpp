/*
 * Holds the text, cursor, colours and keypad state shared by the edit controls, and tells
 * listeners about user input. Program calls such as AppendText and InsertTextAt go through
 * SetText, which trims to m_limit and notifies no text listener; the User methods edit m_text at
 * the cursor and do notify. At most one field owns the keypad, tracked by id in g_keypadOwner.
 * Callbacks may delete the field, so code that continues after one checks by id that it is still
 * alive.
 */
#include "pal/ui/controls/EditControl.h"

#include "pal/ui/IScrollPanelEventListener.h"
#include "pal/ui/ITextEventListener.h"
#include "BitmapCopy_p.h"
#include "ControlPeer_p.h"
#include "Dispatch_p.h"

namespace pal::ui::controls {

using pal::graphics::Color;

namespace {
// The one field whose keypad is open (0: none); the keypad belongs to the screen, not the field.
std::uint64_t g_keypadOwner = 0;

// Selects the callback in NotifyKeypad; a value other than the first two is delivered as closed.
enum KeypadNotice { WILL_OPEN = 0, OPENED = 1, CLOSED = 2 };
}  // namespace

EditControl::EditControl()
{
    m_textColors[EDIT_TEXT_COLOR_NORMAL] = Color(0, 0, 0, 255);
    m_textColors[EDIT_TEXT_COLOR_DISABLED] = Color(144, 144, 144, 255);
    m_textColors[EDIT_TEXT_COLOR_HIGHLIGHTED] = Color(0, 0, 0, 255);
    m_textColors[EDIT_TEXT_COLOR_LINK] = Color(0, 0, 255, 255);
    for (auto& c : m_colors) {
        c = Color(255, 255, 255, 255);
    }
}

EditControl::~EditControl()
{
    // Gives up the keypad if this field had it, so no dead id stays behind as owner. Listeners get
    // no closed notice here.
    if (g_keypadOwner == detail::ControlPeer::Id(*this)) {
        g_keypadOwner = 0;
    }
}

result EditControl::SetText(const pal::base::String& text)
{
    m_text = text;
    // Cuts from the end: with a limit of 5, "abcdefg" has 7 characters, so 2 are removed from
    // index 5 and "abcde" remains. The cursor then goes to 5, the new end.
    if (m_text.GetLength() > m_limit) {
        m_text.Remove(m_limit, m_text.GetLength() - m_limit);
    }
    m_cursor = m_text.GetLength();
    MarkChanged();
    return E_SUCCESS;
}

result EditControl::Clear() { return SetText(pal::base::String()); }

result EditControl::AppendText(const pal::base::String& text) { return SetText(m_text + text); }

result EditControl::InsertTextAt(int index, const pal::base::String& text)
{
    if (index < 0 || index > m_text.GetLength()) {
        return E_OUT_OF_RANGE;
    }
    pal::base::String next = m_text;
    next.Insert(text, index);
    // The limit applies to the joined text, so the old tail may be lost: with a limit of 5,
    // putting "XY" at 1 in "abcd" gives "aXYbcd", then "aXYbc". The cursor moves to the end, not
    // behind the insertion.
    return SetText(next);
}

result EditControl::SetGuideText(const pal::base::String& text)
{
    m_guideText = text;
    MarkChanged();
    return E_SUCCESS;
}

result EditControl::SetGuideTextColor(const Color& color)
{
    m_guideColor = color;
    return E_SUCCESS;
}

result EditControl::SetTextColor(EditTextColor type, const Color& color)
{
    if (type < EDIT_TEXT_COLOR_NORMAL || type > EDIT_TEXT_COLOR_LINK) {
        return E_INVALID_ARG;
    }
    m_textColors[type] = color;
    return E_SUCCESS;
}

result EditControl::SetTextSize(int size)
{
    if (size <= 0) {
        return E_INVALID_ARG;
    }
    m_textSize = size;
    return E_SUCCESS;
}

result EditControl::SetLimitLength(int limitLength)
{
    if (limitLength <= 0) {
        return E_INVALID_ARG;
    }
    m_limit = limitLength;
    // Sets the same text again to trim it to the new limit; this also moves the cursor to the end.
    return SetText(m_text);
}

result EditControl::SetCursorPosition(int position)
{
    // The text length itself is allowed: it is the place after the last character.
    if (position < 0 || position > m_text.GetLength()) {
        return E_OUT_OF_RANGE;
    }
    m_cursor = position;
    return E_SUCCESS;
}

result EditControl::SetColor(EditStatus status, const Color& color)
{
    // The status is used as an array index, so it must be checked before the store.
    if (status < EDIT_STATUS_NORMAL || status > EDIT_STATUS_PRESSED) {
        return E_INVALID_ARG;
    }
    m_colors[status] = color;
    return E_SUCCESS;
}

result EditControl::SetBackgroundBitmap(EditStatus status, const pal::graphics::Bitmap& bitmap)
{
    if (status < EDIT_STATUS_NORMAL || status > EDIT_STATUS_PRESSED) {
        return E_INVALID_ARG;
    }
    m_backgrounds[status] = detail::CopyBitmap(bitmap);
    MarkChanged();
    return E_SUCCESS;
}

result EditControl::ShowKeypad()
{
    // Does nothing, yet reports success, when the keypad is already open or is disabled.
    if (m_keypadOpen || !m_keypadEnabled) {
        return E_SUCCESS;
    }
    const std::uint64_t id = detail::ControlPeer::Id(*this);
    auto& state = detail::UiState::Get();
    // Closes the other field's keypad first, so its closed notice comes before this field's
    // opening notices. The owner is looked up by id, and the cast gives null if it is gone.
    if (g_keypadOwner != 0 && g_keypadOwner != id) {
        if (auto* other = dynamic_cast<EditControl*>(state.Find(g_keypadOwner))) {
            other->HideKeypad();
            // The other field's listeners may have deleted this one; no member may be touched
            // after that.
            if (!state.IsAlive(id)) {
                return E_SUCCESS;
            }
        }
    }
    SetFocus();
    NotifyKeypad(WILL_OPEN);
    // Same check after the will-open callbacks. Only a surviving field is marked open and recorded
    // as owner, so during those callbacks m_keypadOpen is still false.
    if (!state.IsAlive(id)) {
        return E_SUCCESS;
    }
    m_keypadOpen = true;
    g_keypadOwner = id;
    MarkChanged();
    NotifyKeypad(OPENED);
    return E_SUCCESS;
}

result EditControl::HideKeypad()
{
    if (!m_keypadOpen) {
        return E_SUCCESS;
    }
    // Cleared before the listeners run, so a callback that calls HideKeypad again returns at once
    // instead of looping.
    m_keypadOpen = false;
    // Ownership is dropped only if it is still this field's; another field's entry must stay.
    if (g_keypadOwner == detail::ControlPeer::Id(*this)) {
        g_keypadOwner = 0;
    }
    MarkChanged();
    NotifyKeypad(CLOSED);
    return E_SUCCESS;
}

result EditControl::SetKeypadEnabled(bool enable)
{
    // Read by ShowKeypad only; a keypad that is already open stays open.
    m_keypadEnabled = enable;
    return E_SUCCESS;
}

result EditControl::SetKeypadAction(KeypadAction action)
{
    m_keypadAction = action;
    return E_SUCCESS;
}

result EditControl::SetOverlayKeypadCommandButtonVisible(bool visible)
{
    m_commandButtons = visible;
    return E_SUCCESS;
}

result EditControl::AddTextEventListener(ITextEventListener& listener)
{
    return detail::AddListener(m_textListeners, listener);
}

result EditControl::RemoveTextEventListener(ITextEventListener& listener)
{
    return detail::RemoveListener(m_textListeners, listener);
}

result EditControl::AddKeypadEventListener(IKeypadEventListener& listener)
{
    return detail::AddListener(m_keypadListeners, listener);
}

result EditControl::RemoveKeypadEventListener(IKeypadEventListener& listener)
{
    return detail::RemoveListener(m_keypadListeners, listener);
}

result EditControl::AddScrollPanelEventListener(IScrollPanelEventListener& listener)
{
    return detail::AddListener(m_scrollPanelListeners, listener);
}

result EditControl::RemoveScrollPanelEventListener(IScrollPanelEventListener& listener)
{
    return detail::RemoveListener(m_scrollPanelListeners, listener);
}

void EditControl::HandleTap(const pal::graphics::Point&)
{
    if (IsEnabled()) {
        OnFieldTapped();
    }
}

void EditControl::OnFieldTapped() { ShowKeypad(); }

void EditControl::UserType(const pal::base::String& text)
{
    const std::uint64_t id = detail::ControlPeer::Id(*this);
    for (int i = 0; i < text.GetLength(); ++i) {
        // Each character triggers its own callbacks, which may delete the field or change its
        // text, so life, limit and cursor are checked again on every pass.
        if (!detail::UiState::Get().IsAlive(id)) {
            return;
        }
        if (m_text.GetLength() >= m_limit) {
            return;  // the field is full: the keypad types nothing more
        }
        m_cursor = std::min(m_cursor, m_text.GetLength());
        m_text.Insert(text[i], m_cursor);
        ++m_cursor;
        MarkChanged();
        NotifyTextChanged();
    }
}

void EditControl::UserBackspace(int count)
{
    const std::uint64_t id = detail::ControlPeer::Id(*this);
    for (int i = 0; i < count; ++i) {
        if (!detail::UiState::Get().IsAlive(id)) {
            return;
        }
        m_cursor = std::min(m_cursor, m_text.GetLength());
        // Nothing is left before the cursor, so the remaining count is dropped. For "abc" with the
        // cursor at 2 and a count of 5, "b" and "a" go, "c" stays, and listeners are told twice.
        if (m_cursor == 0) {
            return;
        }
        m_text.Remove(m_cursor - 1, 1);
        --m_cursor;
        MarkChanged();
        NotifyTextChanged();
    }
}

void EditControl::UserPaste(const pal::base::String& text)
{
    pal::base::String piece = text;
    // Unlike typing, a paste is one edit with one notice. With a limit of 10, 7 characters present
    // and the cursor at 2, a paste of 5 is cut to 3 and the cursor ends at 5. With no room,
    // nothing changes and nobody is told.
    const int room = m_limit - m_text.GetLength();
    if (room <= 0) {
        return;
    }
    if (piece.GetLength() > room) {
        piece.Remove(room, piece.GetLength() - room);
    }
    m_cursor = std::min(m_cursor, m_text.GetLength());
    m_text.Insert(piece, m_cursor);
    m_cursor += piece.GetLength();
    MarkChanged();
    NotifyTextChanged();
}

void EditControl::UserCancel()
{
    // Only reports the cancel; the text is left as it is.
    detail::Notify(detail::ControlPeer::Id(*this), m_textListeners,
                   [this](ITextEventListener& l) { l.OnTextValueChangeCanceled(*this); });
}

void EditControl::UserKeypadAction()
{
    // Copied first, so the listeners of one delivery get the same action even if a callback calls
    // SetKeypadAction.
    const KeypadAction action = m_keypadAction;
    detail::Notify(detail::ControlPeer::Id(*this), m_keypadListeners,
                   [this, action](IKeypadEventListener& l) { l.OnKeypadActionPerformed(*this, action); });
}

void EditControl::NotifyTextChanged()
{
    detail::Notify(detail::ControlPeer::Id(*this), m_textListeners,
                   [this](ITextEventListener& l) { l.OnTextValueChanged(*this); });
}

void EditControl::NotifyKeypad(int which)
{
    detail::Notify(detail::ControlPeer::Id(*this), m_keypadListeners, [this, which](IKeypadEventListener& l) {
        if (which == WILL_OPEN) {
            l.OnKeypadWillOpen(*this);
        } else if (which == OPENED) {
            l.OnKeypadOpened(*this);
        } else {
            l.OnKeypadClosed(*this);
        }
    });
}

void EditControl::DescribeEdit(detail::ViewNode& node) const
{
    node.text = m_text;
    node.guideText = m_guideText;
    node.textSize = m_textSize;
    // Only the normal and disabled entries are used here, for text and background alike.
    node.textColor = m_textColors[IsEnabled() ? EDIT_TEXT_COLOR_NORMAL : EDIT_TEXT_COLOR_DISABLED];
    node.background = m_colors[IsEnabled() ? EDIT_STATUS_NORMAL : EDIT_STATUS_DISABLED];
    node.focused = HasFocus();
    if (m_backgrounds[EDIT_STATUS_NORMAL]) {
        node.image = m_backgrounds[EDIT_STATUS_NORMAL];
        node.imageName = detail::BitmapName(node.image);
    }
    if (m_keypadOpen) {
        node.Prop("keypad", std::string("open"));
    }
}

}  // namespace pal::ui::controls
