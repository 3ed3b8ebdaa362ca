/*
 * Plays the user for tests: finds controls by name or screen point, refuses input a user could not
 * give, and passes the rest to ControlPeer. Most calls run Find, then CanTouch, then a ControlPeer
 * action, and end in Ok or Fail, which set the shared text behind LastError. UiState supplies the
 * shown message boxes, menus and popups, and TopLayer picks from them the one layer that may take
 * input. Listeners run inside these calls and may destroy controls, so ids are taken beforehand
 * where a control is needed again afterwards.
 */
#include "pal/test/ui/Ui.h"

#include <climits>

#include "pal/runtime/EventLoop.h"
#include "pal/ui/IKeyEventListener.h"
#include "pal/ui/TouchEventInfo.h"
#include "pal/ui/controls/ContextMenu.h"
#include "pal/ui/controls/EditControl.h"
#include "pal/ui/controls/Footer.h"
#include "pal/ui/controls/Form.h"
#include "pal/ui/controls/Frame.h"
#include "pal/ui/controls/GroupedListView.h"
#include "pal/ui/controls/Header.h"
#include "pal/ui/controls/IFormBackEventListener.h"
#include "pal/ui/controls/ListView.h"
#include "pal/ui/controls/MessageBox.h"
#include "pal/ui/controls/Popup.h"
#include "pal/ui/controls/SearchBar.h"
#include "ControlPeer_p.h"
#include "Dispatch_p.h"
#include "ScreenRenderer_p.h"
#include "ScreenWalker_p.h"
#include "UiState_p.h"

namespace pal::test::ui {

using pal::graphics::Point;
using pal::graphics::Rectangle;
using pal::ui::Container;
using pal::ui::Control;
using pal::ui::detail::ControlPeer;
using pal::ui::detail::UiState;
namespace controls = pal::ui::controls;

namespace {

// Reason for the latest refusal, shared by all Ui calls in the process. Ok empties it, so a test
// has to read it before its next successful input.
std::string g_lastError;

// The result is false in every case, so a caller can record the reason and leave in one return
// statement.
bool Fail(const std::string& why)
{
    g_lastError = why;
    return false;
}

bool Ok()
{
    g_lastError.clear();
    return true;
}

// The control that takes input now: a message box, a shown menu, the topmost popup, the form.
Control* TopLayer()
{
    // The order of the checks is the stacking order: with a popup open and a menu shown over it,
    // the menu is returned. Within a kind, the last id in the list is the topmost. The result is
    // null when nothing is shown and there is no current form.
    auto& state = UiState::Get();
    if (!state.GetShownMessageBoxes().empty()) {
        return state.Find(state.GetShownMessageBoxes().back());
    }
    if (!state.GetShownMenus().empty()) {
        return state.Find(state.GetShownMenus().back());
    }
    if (!state.GetShownPopups().empty()) {
        return state.Find(state.GetShownPopups().back());
    }
    return Ui::CurrentForm();
}

// The popup, menu, box or form a control is part of.
const Control* LayerOf(const Control& control)
{
    // The walk starts at the control itself, so a popup or form is its own layer. A control that
    // is not attached to any layer gives null.
    for (const Control* node = &control; node != nullptr; node = node->GetParent()) {
        if (dynamic_cast<const controls::Popup*>(node) != nullptr ||
            dynamic_cast<const controls::ContextMenu*>(node) != nullptr ||
            dynamic_cast<const controls::MessageBox*>(node) != nullptr ||
            dynamic_cast<const controls::Form*>(node) != nullptr) {
            return node;
        }
    }
    return nullptr;
}

Control* FindIn(Control* root, const std::string& name)
{
    if (root == nullptr) {
        return nullptr;
    }
    const pal::base::String wanted(name);
    // The root is compared before its descendants, because GetControl looks only at children. A
    // root that is no container can match only by its own name.
    if (root->GetName() == wanted) {
        return root;
    }
    auto* container = dynamic_cast<Container*>(root);
    return container != nullptr ? container->GetControl(wanted, true) : nullptr;
}

// Refuses input the user could not give: missing, hidden, disabled, covered.
bool CanTouch(const Control* control, const std::string& name)
{
    if (control == nullptr) {
        return Fail("no control \"" + name + "\" on the screen");
    }
    // The first failing check gives the reason, so a disabled button under a popup is reported as
    // disabled, not as covered.
    if (!control->IsVisible()) {
        return Fail("\"" + name + "\" is not visible");
    }
    if (!control->IsEnabled()) {
        return Fail("\"" + name + "\" is disabled");
    }
    // Comparing layers by pointer also refuses a control in a lower popup while another popup is
    // on top of it.
    if (LayerOf(*control) != TopLayer()) {
        return Fail("\"" + name + "\" is covered by a popup, menu or message box");
    }
    return true;
}

// The point is relative to the control's own corner, as ControlPeer::Tap is given it; a control of
// 101 by 40 gives (50, 20).
Point Centre(const Control& control) { return Point(control.GetWidth() / 2, control.GetHeight() / 2); }

// The deepest shown control under a screen point, children later in order lying on top.
Control* HitTest(Control& root, const Point& screen)
{
    if (auto* container = dynamic_cast<Container*>(&root)) {
        const auto& children = ControlPeer::Children(*container);
        // Walking backwards meets the topmost child first, and the first hit ends the search, so
        // siblings underneath are never tried. Disabled children are not skipped: they still cover
        // what lies behind them, and TapAt refuses the tap.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            Control* child = *it;
            // Popups are layers of their own, reached through TopLayer, so they must not catch a
            // point meant for the form's contents.
            if (!child->GetShowState() || dynamic_cast<controls::Popup*>(child) != nullptr) {
                continue;
            }
            Rectangle bounds;
            if (ControlPeer::ScreenBounds(*child, bounds) && bounds.Contains(screen)) {
                return HitTest(*child, screen);
            }
        }
    }
    // No child was hit, so the container itself takes the point, for example a tap on the empty
    // part of a panel.
    return &root;
}

controls::EditControl* FindEdit(const std::string& name)
{
    Control* control = Ui::Find(name);
    if (!CanTouch(control, name)) {
        return nullptr;
    }
    auto* edit = dynamic_cast<controls::EditControl*>(control);
    // A control of another type also ends in a null result, with the reason already recorded;
    // callers only need to return false.
    if (edit == nullptr) {
        Fail("\"" + name + "\" is not a text field");
    }
    return edit;
}

// A text field the user types into has been tapped first.
controls::EditControl* FocusedEdit(const std::string& name)
{
    controls::EditControl* edit = FindEdit(name);
    if (edit != nullptr && !edit->HasFocus()) {
        // The tap runs listeners that may delete the field. The id is read first because the
        // pointer must not be used again until IsAlive has confirmed it.
        const std::uint64_t id = ControlPeer::Id(*edit);
        ControlPeer::Tap(*edit, Centre(*edit), false);
        if (!UiState::Get().IsAlive(id)) {
            Fail("\"" + name + "\" went away when tapped");
            return nullptr;
        }
    }
    return edit;
}

// Shared path of the row taps and row long presses. With byElement true, elementId selects the
// place in the row; otherwise the point in at does. ListRowPoint turns that choice into a point of
// the list, which is where the tap goes.
bool TapRow(const std::string& name, int group, int item, bool byElement, int elementId, const Point& at, bool longPress)
{
    Control* list = Ui::Find(name);
    if (!CanTouch(list, name)) {
        return false;
    }
    Point rowPoint = at;
    Point listPoint;
    if (!ControlPeer::ListRowPoint(*list, group, item, byElement, elementId, rowPoint, listPoint)) {
        return Fail("\"" + name + "\" has no row " + std::to_string(group) + "." + std::to_string(item));
    }
    ControlPeer::Tap(*list, listPoint, longPress);
    return Ok();
}

bool TapFormPart(Control* part, bool back, int index)
{
    // Shared path for the header and the footer. GetHeader or GetFooter may have given null, and a
    // bar that is switched off counts as missing too.
    if (part == nullptr || !part->GetShowState()) {
        return Fail("the form has no such bar");
    }
    if (TopLayer() != Ui::CurrentForm()) {
        return Fail("the form is covered by a popup, menu or message box");
    }
    // The bar's own description supplies its items, their rectangles and their enabled state, so
    // taps follow the same layout that Describe reports.
    pal::ui::detail::ViewNode node;
    ControlPeer::Describe(*part, node);
    bool hasBack = false;
    for (const auto& [key, value] : node.props) {
        hasBack = hasBack || (key == "back" && value == "true");
    }
    if (back) {
        if (!hasBack) {
            return Fail("the footer has no back button");
        }
        // The back button is the last part. With four parts and a back button, items are 0 to 2
        // and back is 3; asking for item 3 as an ordinary item is refused below, so it can only be
        // reached through TapFooterBack.
        index = static_cast<int>(node.parts.size()) - 1;
    } else if (hasBack && index == static_cast<int>(node.parts.size()) - 1) {
        return Fail("no such item");
    }
    // This also catches a bar that reports a back button but no parts, where the index above
    // becomes -1.
    if (index < 0 || index >= static_cast<int>(node.parts.size())) {
        return Fail("no item " + std::to_string(index));
    }
    const auto& item = node.parts[static_cast<size_t>(index)];
    if (!item.enabled) {
        return Fail("item " + std::to_string(index) + " is disabled");
    }
    // The item's rectangle is used as relative to the bar, so its middle can be passed on without
    // adding the bar's position.
    ControlPeer::Tap(*part, Point(item.rect.x + item.rect.width / 2, item.rect.y + item.rect.height / 2), false);
    return Ok();
}

// One key stroke is two rounds over the listeners: first pressed or long pressed, then released. A
// long press sends no OnKeyPressed.
void NotifyKey(Control& control, pal::ui::KeyCode key, bool longPress)
{
    const std::uint64_t id = ControlPeer::Id(control);
    pal::ui::detail::Notify(id, ControlPeer::KeyListeners(control), [&control, key, longPress](pal::ui::IKeyEventListener& l) {
        if (longPress) {
            l.OnKeyLongPressed(control, key);
        } else {
            l.OnKeyPressed(control, key);
        }
    });
    pal::ui::detail::Notify(id, ControlPeer::KeyListeners(control),
                            [&control, key](pal::ui::IKeyEventListener& l) { l.OnKeyReleased(control, key); });
}

}  // namespace

controls::Form* Ui::CurrentForm()
{
    // Null both before a frame exists and while the frame has no form; callers have to handle it.
    const controls::Frame* frame = UiState::Get().GetFrame();
    return frame != nullptr ? frame->GetCurrentForm() : nullptr;
}

Control* Ui::Find(const std::string& name)
{
    // The prefix limits the search to the current form: "FORM/ok" finds the form's "ok" even when
    // an open popup has a control of the same name.
    const std::string formPrefix = "FORM/";
    if (name.compare(0, formPrefix.size(), formPrefix) == 0) {
        return FindIn(CurrentForm(), name.substr(formPrefix.size()));
    }
    auto& state = UiState::Get();
    // The layer that takes input is searched first, so a name used in both a popup and the form
    // means the one in the popup.
    if (Control* found = FindIn(TopLayer(), name)) {
        return found;
    }
    // Covered controls are found too, so that input on them is refused with the reason.
    const auto& popups = state.GetShownPopups();
    // The newest popup comes first, so with duplicate names the control nearest the top is found.
    for (auto it = popups.rbegin(); it != popups.rend(); ++it) {
        if (Control* found = FindIn(state.Find(*it), name)) {
            return found;
        }
    }
    return FindIn(CurrentForm(), name);
}

std::vector<controls::Popup*> Ui::Popups()
{
    std::vector<controls::Popup*> popups;
    auto& state = UiState::Get();
    const auto& ids = state.GetShownPopups();
    // The ids are stored oldest first; reading them backwards puts the topmost popup at the front
    // of the result. An id that does not lead to a popup is left out.
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        if (auto* popup = dynamic_cast<controls::Popup*>(state.Find(*it))) {
            popups.push_back(popup);
        }
    }
    return popups;
}

std::vector<controls::ContextMenu*> Ui::Menus()
{
    std::vector<controls::ContextMenu*> menus;
    auto& state = UiState::Get();
    const auto& ids = state.GetShownMenus();
    // Topmost menu first, so front() is the menu TopLayer returns as long as no message box is
    // shown.
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        if (auto* menu = dynamic_cast<controls::ContextMenu*>(state.Find(*it))) {
            menus.push_back(menu);
        }
    }
    return menus;
}

const std::string& Ui::LastError() { return g_lastError; }

bool Ui::Tap(const std::string& name)
{
    Control* control = Find(name);
    if (!CanTouch(control, name)) {
        return false;
    }
    ControlPeer::Tap(*control, Centre(*control), false);
    return Ok();
}

bool Ui::Tap(Control& control)
{
    // The name serves only the messages. The control is not looked up, so this overload also
    // reaches controls that have no name or share one.
    const std::string name = control.GetName().ToStdString();
    if (!CanTouch(&control, name)) {
        return false;
    }
    ControlPeer::Tap(control, Centre(control), false);
    return Ok();
}

bool Ui::TapAt(int x, int y)
{
    const Point screen(x, y);
    // Nothing is looked up by name here: the point is tested against the top layer alone, and what
    // lies beneath that layer cannot be hit.
    Control* layer = TopLayer();
    if (layer == nullptr) {
        return Fail("nothing on the screen");
    }
    Rectangle bounds;
    ControlPeer::ScreenBounds(*layer, bounds);
    if (auto* menu = dynamic_cast<controls::ContextMenu*>(layer)) {
        if (!bounds.Contains(screen)) {
            menu->SetShowState(false);  // a tap outside a menu closes it and does nothing else
            return Ok();
        }
        ControlPeer::Tap(*menu, Point(x - bounds.x, y - bounds.y), false);
        return Ok();
    }
    // Unlike a menu, a popup or message box stays open when the tap falls outside it, and the call
    // fails.
    if (!bounds.Contains(screen)) {
        return Fail("the point is outside the popup or message box that holds the input");
    }
    if (auto* form = dynamic_cast<controls::Form*>(layer)) {
        // The bars are tried before the form's children, so a visible bar wins over a control that
        // reaches under it. Their bounds are compared with the screen point as they are, which
        // takes the form's origin to be the screen's origin.
        for (Control* part : {static_cast<Control*>(form->GetHeader()), static_cast<Control*>(form->GetFooter())}) {
            if (part != nullptr && part->GetShowState() && part->GetBounds().Contains(screen)) {
                ControlPeer::Tap(*part, Point(x - part->GetX(), y - part->GetY()), false);
                return Ok();
            }
        }
    }
    Control* target = HitTest(*layer, screen);
    if (!target->IsEnabled()) {
        return Fail("the control under the point is disabled");
    }
    Rectangle targetBounds;
    ControlPeer::ScreenBounds(*target, targetBounds);
    // Tap wants a point relative to the target: screen point (110, 215) on a control whose screen
    // bounds start at (100, 200) becomes (10, 15).
    ControlPeer::Tap(*target, Point(x - targetBounds.x, y - targetBounds.y), false);
    return Ok();
}

bool Ui::LongPress(const std::string& name)
{
    Control* control = Find(name);
    if (!CanTouch(control, name)) {
        return false;
    }
    ControlPeer::Tap(*control, Centre(*control), true);
    return Ok();
}

// A plain list is handled as group 0. INT_MIN goes where an element id would, since the caller
// names no element.
bool Ui::TapItem(const std::string& list, int index) { return TapRow(list, 0, index, true, INT_MIN, Point(), false); }

bool Ui::TapItemElement(const std::string& list, int index, int elementId)
{
    return TapRow(list, 0, index, true, elementId, Point(), false);
}

bool Ui::TapItemAt(const std::string& list, int index, int x, int y)
{
    // With byElement false the point inside the row decides where the tap lands, not the element
    // id.
    return TapRow(list, 0, index, false, -1, Point(x, y), false);
}

bool Ui::LongPressItem(const std::string& list, int index, int elementId)
{
    // A negative id means the caller names no element, so -1 is passed on as INT_MIN while 3 stays
    // 3.
    return TapRow(list, 0, index, true, elementId < 0 ? INT_MIN : elementId, Point(), true);
}

bool Ui::TapGroupItem(const std::string& list, int group, int item)
{
    return TapRow(list, group, item, true, INT_MIN, Point(), false);
}

bool Ui::TapGroupItemElement(const std::string& list, int group, int item, int elementId)
{
    return TapRow(list, group, item, true, elementId, Point(), false);
}

bool Ui::Swipe(const std::string& name, int index, bool right)
{
    Control* list = Find(name);
    if (!CanTouch(list, name)) {
        return false;
    }
    Point rowPoint;
    Point listPoint;
    // Called only to learn whether the row exists; the points it fills in are not used, since the
    // sweep is addressed by row index.
    if (!ControlPeer::ListRowPoint(*list, 0, index, true, INT_MIN, rowPoint, listPoint)) {
        return Fail("\"" + name + "\" has no row " + std::to_string(index));
    }
    ControlPeer::SweepListItem(*list, 0, index, right);
    return Ok();
}

bool Ui::Scroll(const std::string& name, int rows)
{
    Control* list = Find(name);
    if (!CanTouch(list, name)) {
        return false;
    }
    // Opened before any listener can run and held until the method returns. Container puts off
    // deleting removed controls while the event loop is in a callback, so a handler can remove
    // controls that are still in use further up the stack.
    pal::runtime::EventLoop::CallbackScope scope;
    ControlPeer::ScrollList(*list, rows);
    return Ok();
}

bool Ui::TapFooterItem(int index)
{
    controls::Form* form = CurrentForm();
    return TapFormPart(form != nullptr ? form->GetFooter() : nullptr, false, index);
}

bool Ui::TapFooterBack()
{
    controls::Form* form = CurrentForm();
    // The 0 has no effect: TapFormPart replaces the index when the back button is asked for.
    return TapFormPart(form != nullptr ? form->GetFooter() : nullptr, true, 0);
}

bool Ui::TapHeaderButton(int position)
{
    controls::Form* form = CurrentForm();
    controls::Header* header = form != nullptr ? form->GetHeader() : nullptr;
    // Position 1 is the right button; every other value means the left one.
    if (header == nullptr || !header->IsButtonSet(position == 1 ? controls::BUTTON_POSITION_RIGHT
                                                                 : controls::BUTTON_POSITION_LEFT)) {
        return Fail("the header has no button there");
    }
    // The header's parts are indexed from the left and an unset button takes no index. With both
    // buttons set the right one is 1; with only the right one set it is 0.
    int index = 0;
    if (position == 1 && header->IsButtonSet(controls::BUTTON_POSITION_LEFT)) {
        index = 1;
    }
    return TapFormPart(header, false, index);
}

bool Ui::ChooseMenuItem(const std::string& text)
{
    std::vector<controls::ContextMenu*> menus = Menus();
    // A shown menu is not enough: a message box takes input before it, and then the choice is
    // refused.
    if (menus.empty() || TopLayer() != menus.front()) {
        return Fail("no context menu takes input");
    }
    controls::ContextMenu* menu = menus.front();
    for (int i = 0; i < menu->GetItemCount(); ++i) {
        // The text must match exactly, and the first match wins. For items with equal texts use
        // ChooseMenuItemByAction.
        if (menu->GetItemTextAt(i) == pal::base::String(text)) {
            pal::runtime::EventLoop::CallbackScope scope;
            ControlPeer::ChooseMenuItem(*menu, i);
            return Ok();
        }
    }
    return Fail("the menu has no item \"" + text + "\"");
}

bool Ui::ChooseMenuItemByAction(int actionId)
{
    std::vector<controls::ContextMenu*> menus = Menus();
    if (menus.empty() || TopLayer() != menus.front()) {
        return Fail("no context menu takes input");
    }
    const int index = menus.front()->GetItemIndexFromActionId(actionId);
    if (index < 0) {
        return Fail("the menu has no item with action " + std::to_string(actionId));
    }
    pal::runtime::EventLoop::CallbackScope scope;
    ControlPeer::ChooseMenuItem(*menus.front(), index);
    return Ok();
}

bool Ui::TapSearchBarButton(const std::string& name)
{
    Control* control = Find(name);
    if (!CanTouch(control, name)) {
        return false;
    }
    auto* bar = dynamic_cast<controls::SearchBar*>(control);
    if (bar == nullptr) {
        return Fail("\"" + name + "\" is not a search bar");
    }
    pal::runtime::EventLoop::CallbackScope scope;
    ControlPeer::TapSearchBarButton(*bar);
    return Ok();
}

bool Ui::Back()
{
    std::vector<controls::ContextMenu*> menus = Menus();
    // A shown menu uses up the back request: it closes, and the form's listener is not called.
    if (!menus.empty()) {
        menus.front()->SetShowState(false);
        return Ok();
    }
    if (!UiState::Get().GetShownMessageBoxes().empty()) {
        return Fail("a message box is shown");
    }
    controls::Form* form = CurrentForm();
    if (form == nullptr) {
        return Fail("no current form");
    }
    // An open popup does not hold the request back; it goes to the form's listener. A form without
    // a listener ignores it, and the call still succeeds.
    if (controls::IFormBackEventListener* listener = form->GetFormBackEventListener()) {
        pal::runtime::EventLoop::CallbackScope scope;
        listener->OnFormBackRequested(*form);
    }
    return Ok();
}

bool Ui::PressKey(pal::ui::KeyCode key, bool longPress)
{
    controls::Form* form = CurrentForm();
    if (form == nullptr) {
        return Fail("no current form");
    }
    auto& state = UiState::Get();
    // Read before any listener runs, because the focused control's listeners may destroy the form,
    // and IsAlive must then be asked by id.
    const std::uint64_t formId = ControlPeer::Id(*form);
    pal::runtime::EventLoop::CallbackScope scope;
    Control* focused = state.Find(state.GetFocused());
    // The focused control gets the key before the form, but only if it is visible and inside this
    // form. The form itself is excluded here so that it does not get the key twice.
    if (focused != nullptr && focused != form && form->IsAncestorOf(*focused) && focused->IsVisible()) {
        NotifyKey(*focused, key, longPress);
    }
    if (state.IsAlive(formId)) {
        NotifyKey(*form, key, longPress);
    }
    return Ok();
}

void Ui::Rotate(pal::ui::OrientationStatus status)
{
    // The new orientation is stored before the form is told, so code run by the rotation can
    // already read it. It is stored even when there is no form.
    UiState::Get().SetDeviceOrientation(status);
    if (controls::Form* form = CurrentForm()) {
        pal::runtime::EventLoop::CallbackScope scope;
        ControlPeer::OnDeviceRotated(*form);
    }
}

// FocusedEdit does the work by tapping a field that lacks focus; Ok then clears the message of any
// earlier refusal.
bool Ui::Focus(const std::string& field) { return FocusedEdit(field) != nullptr && Ok(); }

bool Ui::Type(const std::string& field, const std::string& utf8)
{
    // A field without focus is tapped first, so its tap and focus handling runs before the text
    // arrives. Backspace and Paste do the same.
    controls::EditControl* edit = FocusedEdit(field);
    if (edit == nullptr) {
        return false;
    }
    pal::runtime::EventLoop::CallbackScope scope;
    ControlPeer::Type(*edit, pal::base::String(std::string_view(utf8)));
    return Ok();
}

bool Ui::Backspace(const std::string& field, int count)
{
    controls::EditControl* edit = FocusedEdit(field);
    if (edit == nullptr) {
        return false;
    }
    pal::runtime::EventLoop::CallbackScope scope;
    ControlPeer::Backspace(*edit, count);
    return Ok();
}

bool Ui::Paste(const std::string& field, const std::string& utf8)
{
    controls::EditControl* edit = FocusedEdit(field);
    if (edit == nullptr) {
        return false;
    }
    pal::runtime::EventLoop::CallbackScope scope;
    ControlPeer::Paste(*edit, pal::base::String(std::string_view(utf8)));
    return Ok();
}

bool Ui::CancelTextChange(const std::string& field)
{
    // FindEdit instead of FocusedEdit: the field is checked but not tapped, so the call adds no
    // tap of its own.
    controls::EditControl* edit = FindEdit(field);
    if (edit == nullptr) {
        return false;
    }
    pal::runtime::EventLoop::CallbackScope scope;
    ControlPeer::CancelTextChange(*edit);
    return Ok();
}

bool Ui::KeypadAction(const std::string& field)
{
    controls::EditControl* edit = FindEdit(field);
    if (edit == nullptr) {
        return false;
    }
    // The action key belongs to the open keypad, so the call fails when the keypad is closed
    // instead of opening it.
    if (!edit->IsKeypadOpened()) {
        return Fail("the keypad of \"" + field + "\" is not open");
    }
    pal::runtime::EventLoop::CallbackScope scope;
    ControlPeer::KeypadAction(*edit);
    return Ok();
}

bool Ui::OpenKeypad(const std::string& field)
{
    controls::EditControl* edit = FindEdit(field);
    if (edit == nullptr) {
        return false;
    }
    pal::runtime::EventLoop::CallbackScope scope;
    edit->ShowKeypad();
    return Ok();
}

void Ui::CloseKeypad()
{
    auto& state = UiState::Get();
    // Only the focused text field is considered. With no focus, or focus on another kind of
    // control, nothing happens, and LastError keeps its text either way.
    if (auto* edit = dynamic_cast<controls::EditControl*>(state.Find(state.GetFocused()))) {
        pal::runtime::EventLoop::CallbackScope scope;
        edit->HideKeypad();
    }
}

bool Ui::TouchPress(const std::string& name, const std::vector<Point>& points)
{
    Control* control = Find(name);
    if (!CanTouch(control, name)) {
        return false;
    }
    // A press needs at least one point, one for each finger; the points are passed on unchanged.
    if (points.empty()) {
        return Fail("no finger");
    }
    ControlPeer::DeliverMultiTouch(*control, points, pal::ui::TOUCH_PRESSED);
    return Ok();
}

bool Ui::TouchMove(const std::string& name, const std::vector<Point>& points)
{
    Control* control = Find(name);
    if (!CanTouch(control, name)) {
        return false;
    }
    ControlPeer::DeliverMultiTouch(*control, points, pal::ui::TOUCH_MOVED);
    return Ok();
}

bool Ui::TouchRelease(const std::string& name)
{
    Control* control = Find(name);
    if (!CanTouch(control, name)) {
        return false;
    }
    // A release carries no points. CanTouch is applied again at each stage, so a control hidden or
    // covered since the press refuses the release.
    ControlPeer::DeliverMultiTouch(*control, {}, pal::ui::TOUCH_RELEASED);
    return Ok();
}

std::string Ui::Snapshot()
{
    using pal::ui::detail::ScreenWalker;
    // The screen is captured anew on each call, so the text shows the state at this moment.
    return ScreenWalker::Snapshot(ScreenWalker::Capture());
}

bool Ui::Png(const std::string& hostPath)
{
    const result r = pal::ui::detail::ScreenRenderer::SavePng(pal::ui::detail::ScreenWalker::Capture(), hostPath);
    if (r != E_SUCCESS) {
        // Only E_INVALID_STATE is told apart, as a missing widget application; every other failure
        // is reported as a file that cannot be written.
        return Fail(r == E_INVALID_STATE ? "no widget application (EnsureWidgetApplication)" : "the file cannot be written");
    }
    return Ok();
}

std::vector<pal::graphics::internal::DrawOp> Ui::DrawJournal()
{
    const auto screen = pal::ui::detail::ScreenWalker::Capture();
    // Without a form, or before the form has a surface, there are no drawing operations to return,
    // so the list is empty.
    if (!screen.hasForm || !screen.form.surface) {
        return {};
    }
    return screen.form.surface->GetDrawOps();
}

int Ui::PresentCount() { return UiState::Get().GetPresentCount(); }

}  // namespace pal::test::ui
