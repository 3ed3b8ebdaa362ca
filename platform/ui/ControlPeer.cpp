/*
 * Carries user input, layout changes and description requests into the private parts of the
 * controls. Tap sends its phases through DeliverTouch to DeliverMultiTouch, which records the
 * fingers in the shared UI state and notifies the touch listeners; the control's own tap or long
 * press handler runs last. Listeners may destroy the control, so Tap checks its id between steps.
 * The list functions work on the list's row window, whose view height is set before it scrolls,
 * and DescribeItem copies list items into plain view rows.
 */
#include "ControlPeer_p.h"

#include "pal/ui/IScrollPanelEventListener.h"
#include "pal/ui/ITouchEventListener.h"
#include "pal/ui/controls/ContextMenu.h"
#include "pal/ui/controls/CustomItem.h"
#include "pal/ui/controls/EditControl.h"
#include "pal/ui/controls/Form.h"
#include "pal/ui/controls/Frame.h"
#include "pal/ui/controls/GroupItem.h"
#include "pal/ui/controls/GroupedListView.h"
#include "pal/ui/controls/IGroupedListViewItemEventListener.h"
#include "pal/ui/controls/IListViewItemEventListener.h"
#include "pal/ui/controls/IScrollEventListener.h"
#include "pal/ui/controls/ListView.h"
#include "pal/ui/controls/MessageBox.h"
#include "pal/ui/controls/Popup.h"
#include "pal/ui/controls/ScrollPanel.h"
#include "pal/ui/controls/SearchBar.h"
#include "BitmapCopy_p.h"
#include "Dispatch_p.h"
#include "ListWindow_p.h"

namespace pal::ui::detail {

using pal::graphics::Point;
using pal::graphics::Rectangle;

// Slot 0 holds portrait and slot 1 landscape, the order ApplyOrientation indexes by. Portrait
// takes effect at once, so a control created in landscape needs ApplyOrientation afterwards.
void ControlPeer::SetLayoutBounds(Control& control, const Rectangle& portrait, const Rectangle& landscape)
{
    control.m_layoutBounds[0] = portrait;
    control.m_layoutBounds[1] = landscape;
    control.m_hasLayoutBounds = true;
    control.m_bounds = portrait;
}

// Works from the children up: OnLayoutOrientationChanged runs on a control after its descendants
// have their new bounds. A control without layout bounds keeps its current ones but still passes
// the change on and gets the call.
void ControlPeer::ApplyOrientation(Control& control, bool landscape)
{
    if (control.m_hasLayoutBounds) {
        control.m_bounds = control.m_layoutBounds[landscape ? 1 : 0];
    }
    if (auto* container = dynamic_cast<Container*>(&control)) {
        for (Control* child : container->m_children) {
            ApplyOrientation(*child, landscape);
        }
    }
    control.OnLayoutOrientationChanged(landscape);
}

// Adds up offsets while walking to the screen root. A control at (10, 20) in a scroll panel at (0,
// 100) with client origin (0, 0), scrolled by 30, on a form whose client origin is (0, 50), ends
// at x 10 and y 20 - 30 + 100 + 50 = 140.
bool ControlPeer::ScreenBounds(const Control& control, Rectangle& out)
{
    // A menu's own position is its anchor, so the drawn rectangle has to be asked for.
    if (const auto* menu = dynamic_cast<const controls::ContextMenu*>(&control)) {
        out = menu->GetMenuRect();
        return true;
    }
    out = control.GetBounds();
    if (dynamic_cast<const controls::Popup*>(&control) != nullptr ||
        dynamic_cast<const controls::MessageBox*>(&control) != nullptr ||
        dynamic_cast<const controls::Form*>(&control) != nullptr) {
        return true;  // these are placed on the screen itself
    }
    for (const Control* parent = control.GetParent(); parent != nullptr; parent = parent->GetParent()) {
        const Point origin = parent->GetClientOrigin();
        out.x += origin.x;
        out.y += origin.y;
        if (const auto* panel = dynamic_cast<const controls::ScrollPanel*>(parent)) {
            // Scrolling down moves the content up, so the scroll position is subtracted.
            out.y -= panel->GetScrollPosition();
        }
        // The walk stops here before the form's own x and y are added; a popup's position, in
        // contrast, is included before its return.
        if (dynamic_cast<const controls::Form*>(parent) != nullptr) {
            return true;
        }
        out.x += parent->GetX();
        out.y += parent->GetY();
        if (dynamic_cast<const controls::Popup*>(parent) != nullptr) {
            return true;
        }
    }
    // No root was found, so out holds just the offsets summed up to the topmost ancestor.
    return false;
}

void ControlPeer::DeliverTouch(Control& control, const Point& local, int phase)
{
    DeliverMultiTouch(control, std::vector<Point>{local}, phase);
}

void ControlPeer::DeliverMultiTouch(Control& control, const std::vector<Point>& locals, int phase)
{
    // Being static, it keeps the start point from the press to later moves and the release, and it
    // is shared by all controls, so one gesture has to finish before another starts.
    static Point gestureStart;  // where the first finger went down, screen coordinates
    auto& state = UiState::Get();
    Rectangle screen;
    ScreenBounds(control, screen);
    auto& points = state.TouchPoints();
    // A long press keeps the fingers recorded by the press and ignores the points passed in. An
    // empty list also leaves the recorded fingers alone, so such a release reports their last
    // position.
    if (!locals.empty() && phase != TOUCH_LONG_PRESSED) {
        points.clear();
        for (size_t i = 0; i < locals.size(); ++i) {
            points.push_back({static_cast<unsigned long>(i), Point(screen.x + locals[i].x, screen.y + locals[i].y)});
        }
    }
    if (phase == TOUCH_PRESSED && !points.empty()) {
        gestureStart = points.front().screen;
    }
    // Points are stored in screen coordinates and converted back with the control's present
    // bounds. For a control at (100, 200), a press at local (5, 5) is stored as (105, 205); a move
    // to local (5, 30) then reports start (5, 5) and current (5, 30).
    const Point local = points.empty() ? Point() : Point(points.front().screen.x - screen.x, points.front().screen.y - screen.y);
    const Point startLocal(gestureStart.x - screen.x, gestureStart.y - screen.y);
    const TouchEventInfo info(0, static_cast<TouchStatus>(phase), startLocal, local);
    Notify(control.m_id, control.m_touchListeners, [&control, &local, &info, phase](ITouchEventListener& l) {
        switch (phase) {
        case TOUCH_PRESSED:
            l.OnTouchPressed(control, local, info);
            break;
        case TOUCH_LONG_PRESSED:
            l.OnTouchLongPressed(control, local, info);
            break;
        case TOUCH_MOVED:
            l.OnTouchMoved(control, local, info);
            break;
        default:
            l.OnTouchReleased(control, local, info);
            break;
        }
    });
    // Cleared after the listeners have run, so they can still read the fingers during the release.
    if (phase == TOUCH_RELEASED) {
        state.TouchPoints().clear();
    }
}

void ControlPeer::Tap(Control& control, const Point& local, bool longPress)
{
    auto& state = UiState::Get();
    // Kept apart from the control, since the listeners called below may destroy it and only the id
    // can then be checked.
    const std::uint64_t id = control.m_id;
    // The focused edit field is told first, before the touch reaches its target, and not when it
    // is itself the target.
    if (auto* focused = dynamic_cast<controls::EditControl*>(state.Find(state.GetFocused()));
        focused != nullptr && focused != &control) {
        Notify(focused->m_id, focused->m_scrollPanelListeners,
               [focused](IScrollPanelEventListener& l) { l.OnOtherControlSelected(*focused); });
        if (!state.IsAlive(id)) {
            return;
        }
    }
    pal::runtime::EventLoop::CallbackScope scope;
    DeliverTouch(control, local, TOUCH_PRESSED);
    if (longPress && state.IsAlive(id)) {
        DeliverTouch(control, local, TOUCH_LONG_PRESSED);
    }
    // Covers both the press and the long press, since either may have destroyed the control before
    // the release.
    if (!state.IsAlive(id)) {
        return;
    }
    DeliverTouch(control, local, TOUCH_RELEASED);
    if (!state.IsAlive(id)) {
        return;
    }
    // The two reactions exclude each other: a long press does not also count as a tap.
    if (longPress) {
        control.HandleLongPress(local);
    } else {
        control.HandleTap(local);
    }
}

void ControlPeer::Type(controls::EditControl& edit, const pal::base::String& text) { edit.UserType(text); }
void ControlPeer::Backspace(controls::EditControl& edit, int count) { edit.UserBackspace(count); }
void ControlPeer::Paste(controls::EditControl& edit, const pal::base::String& text) { edit.UserPaste(text); }
void ControlPeer::CancelTextChange(controls::EditControl& edit) { edit.UserCancel(); }
void ControlPeer::KeypadAction(controls::EditControl& edit) { edit.UserKeypadAction(); }
void ControlPeer::TapSearchBarButton(controls::SearchBar& bar) { bar.UserTapButton(); }
// Goes straight to UserChoose, so no touch listeners hear it; an index outside the menu does
// nothing.
void ControlPeer::ChooseMenuItem(controls::ContextMenu& menu, int index) { menu.UserChoose(index); }

bool ControlPeer::ListRowPoint(Control& control, int group, int item, bool byElement, int elementId, Point& rowPoint,
                               Point& listPoint)
{
    controls::detail_list::ListWindow* window = nullptr;
    int flat = -1;
    if (auto* list = dynamic_cast<controls::ListView*>(&control)) {
        // Pending changes are applied first, so the index is matched against the current rows.
        if (list->m_needsUpdate) {
            list->UpdateList();
        }
        if (list->ScrollToItem(item) != E_SUCCESS) {
            return false;
        }
        window = list->m_window.get();
        flat = item;
    } else if (auto* grouped = dynamic_cast<controls::GroupedListView*>(&control)) {
        if (grouped->m_needsUpdate) {
            grouped->UpdateList();
        }
        // Group and item become one running row number, which the window uses; a negative result
        // means there is no such row.
        flat = grouped->FlatIndex(group, item);
        if (flat < 0) {
            return false;
        }
        grouped->m_window->SetViewHeight(grouped->GetHeight());
        grouped->m_window->ScrollTo(flat);
        window = grouped->m_window.get();
    } else {
        return false;
    }
    // Stays -1 when the row is not among the built ones, and the function then returns false.
    int offset = -1;
    for (auto& [row, y] : window->GetBuiltRows()) {
        if (row == flat) {
            offset = y;
        }
    }
    if (offset < 0) {
        return false;
    }
    const int height = window->GetRowHeight(flat);
    if (byElement) {
        // The middle of the row is the fallback when no element has the requested id.
        rowPoint = Point(control.GetWidth() / 2, height / 2);
        if (auto* custom = dynamic_cast<controls::CustomItem*>(window->GetItem(flat))) {
            // Searched from the back, so of several elements with the same id the last one in the
            // list is taken.
            for (auto it = custom->m_elements.rbegin(); it != custom->m_elements.rend(); ++it) {
                if (it->id == elementId) {
                    rowPoint = Point(it->rect.x + it->rect.width / 2, it->rect.y + it->rect.height / 2);
                    break;
                }
            }
        }
    }
    // An element at (20, 10) sized 100 by 40 gives row point (70, 30); with the row at offset 200
    // the list point is (70, 230). Without byElement, the caller's rowPoint is used as passed in.
    listPoint = Point(rowPoint.x, offset + rowPoint.y);
    return true;
}

// Just notifies the item listeners: nothing is scrolled, and group and item are passed on
// unchanged. A plain list ignores group, and other controls are left alone.
void ControlPeer::SweepListItem(Control& control, int group, int item, bool right)
{
    const auto direction = right ? controls::SWEEP_DIRECTION_RIGHT : controls::SWEEP_DIRECTION_LEFT;
    if (auto* list = dynamic_cast<controls::ListView*>(&control)) {
        Notify(list->m_id, list->m_itemListeners, [list, item, direction](controls::IListViewItemEventListener& l) {
            l.OnListViewItemSwept(*list, item, direction);
        });
    } else if (auto* grouped = dynamic_cast<controls::GroupedListView*>(&control)) {
        Notify(grouped->m_id, grouped->m_itemListeners,
               [grouped, group, item, direction](controls::IGroupedListViewItemEventListener& l) {
                   l.OnGroupedListViewItemSwept(*grouped, group, item, direction);
               });
    }
}

void ControlPeer::ScrollList(Control& control, int rows)
{
    if (auto* list = dynamic_cast<controls::ListView*>(&control)) {
        // The height is refreshed first because the control may have been resized since the window
        // last used it.
        list->m_window->SetViewHeight(list->GetHeight());
        list->NotifyScrollEnd(list->m_window->Scroll(rows));
    } else if (auto* grouped = dynamic_cast<controls::GroupedListView*>(&control)) {
        grouped->m_window->SetViewHeight(grouped->GetHeight());
        grouped->NotifyScrollEnd(grouped->m_window->Scroll(rows));
    }
}

// Releases the rows of the control itself and then goes through its children, so calling it on a
// form reaches lists nested at any depth.
void ControlPeer::ReleaseLists(Control& root)
{
    if (auto* list = dynamic_cast<controls::ListView*>(&root)) {
        list->m_window->ReleaseAll();
    } else if (auto* grouped = dynamic_cast<controls::GroupedListView*>(&root)) {
        grouped->m_window->ReleaseAll();
    }
    if (auto* container = dynamic_cast<Container*>(&root)) {
        for (Control* child : container->m_children) {
            ReleaseLists(*child);
        }
    }
}

void ControlPeer::AnswerMessageBox(controls::MessageBox& box, int modalResult)
{
    // A negative m_answer means not answered yet, so the first answer stands and later ones are
    // dropped, as is an answer given while the box is not waiting.
    if (box.m_waiting && box.m_answer < 0) {
        box.m_answer = modalResult;
    }
}

pal::base::String ControlPeer::ResourceName(const controls::Form& form) { return form.m_resourceName; }

void ControlPeer::SetResourceName(controls::Form& form, const pal::base::String& name) { form.m_resourceName = name; }

bool ControlPeer::IsMultipoint(const controls::Form& form) { return form.m_multipoint; }

void ControlPeer::SetMultipoint(controls::Form& form, bool on) { form.m_multipoint = on; }

// Only forms with automatic orientation follow the device, and a form already in that orientation
// is not laid out again.
void ControlPeer::OnDeviceRotated(controls::Form& form)
{
    if (form.m_orientation != ORIENTATION_AUTOMATIC) {
        return;
    }
    const OrientationStatus device = UiState::Get().GetDeviceOrientation();
    if (device != form.m_status) {
        form.ApplyStatus(device, true);
    }
}

void ControlPeer::DescribeItem(const controls::ListItemBase* pItem, ViewRow& row)
{
    if (pItem == nullptr) {
        return;
    }
    row.annex = pItem->m_annex;
    // A header without its own background keeps the one already in the row; ordinary rows take the
    // item's colour in either case.
    if (pItem->m_hasBackground[0] || !row.header) {
        row.background = pItem->m_background[0];
    }
    if (const auto* group = dynamic_cast<const controls::GroupItem*>(pItem)) {
        if (!group->m_text.IsEmpty() || group->m_bitmap) {
            ViewElement element;
            // A bitmap wins over text when a group has both, though the text is still copied into
            // the element.
            element.kind = group->m_bitmap ? ViewElement::BITMAP : ViewElement::TEXT;
            // Leaves a margin of 10 on both sides: a row 480 wide gives an element from x 10 with
            // width 460.
            element.rect = Rectangle(10, 0, row.rect.width - 20, row.rect.height);
            element.text = group->m_text;
            element.textSize = group->m_textSize;
            element.color = group->m_textColor;
            element.bitmap = group->m_bitmap;
            element.imageName = BitmapName(group->m_bitmap);
            row.elements.push_back(element);
        }
        return;
    }
    if (const auto* custom = dynamic_cast<const controls::CustomItem*>(pItem)) {
        for (const auto& e : custom->m_elements) {
            ViewElement element;
            element.id = e.id;
            element.rect = e.rect;
            element.kind = e.kind == controls::CustomItem::Element::TEXT     ? ViewElement::TEXT
                           : e.kind == controls::CustomItem::Element::BITMAP ? ViewElement::BITMAP
                                                                            : ViewElement::RICH;
            element.text = e.text;
            element.textSize = e.textSize;
            // Just the first entry of the element's colours is reported.
            element.color = e.colors[0];
            element.hAlign = e.hAlign;
            element.vAlign = e.vAlign;
            element.bitmap = e.bitmap;
            // The bitmap is copied for each kind of element, but a name is looked up for bitmap
            // elements alone.
            if (e.kind == controls::CustomItem::Element::BITMAP) {
                element.imageName = BitmapName(e.bitmap);
            }
            row.elements.push_back(element);
        }
    }
}

}  // namespace pal::ui::detail
