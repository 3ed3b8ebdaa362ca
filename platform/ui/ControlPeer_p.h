#pragma once
// The layer's access to the controls' private state and input entry points: the frame, the layout
// loader, the screen walker and the test driver use it. Application code never sees it.
#include <cstdint>
#include <vector>

#include "pal/graphics/Point.h"
#include "pal/graphics/Rectangle.h"
#include "pal/ui/Container.h"
#include "pal/ui/Control.h"
#include "ViewNode_p.h"

namespace pal::ui {
class IKeyEventListener;
class ITouchEventListener;
namespace controls {
class ContextMenu;
class CustomItem;
class EditControl;
class Form;
class MessageBox;
class GroupItem;
class GroupedListView;
class ListItemBase;
class ListView;
class SearchBar;
class ScrollPanel;
}  // namespace controls
}  // namespace pal::ui

namespace pal::ui::detail {

class ControlPeer {
public:
    static std::uint64_t Id(const Control& control) { return control.m_id; }
    static void SetLayoutBounds(Control& control, const pal::graphics::Rectangle& portrait,
                                const pal::graphics::Rectangle& landscape);
    // Takes the layout bounds of the orientation for the control and its descendants.
    static void ApplyOrientation(Control& control, bool landscape);
    static void Describe(const Control& control, ViewNode& node) { control.Describe(node); }
    static pal::graphics::Point ClientOrigin(const Control& control) { return control.GetClientOrigin(); }
    static const std::vector<Control*>& Children(const Container& container) { return container.m_children; }
    static void HandleTap(Control& control, const pal::graphics::Point& local) { control.HandleTap(local); }
    static void HandleLongPress(Control& control, const pal::graphics::Point& local) { control.HandleLongPress(local); }
    static const std::vector<ITouchEventListener*>& TouchListeners(const Control& control)
    {
        return control.m_touchListeners;
    }
    static const std::vector<IKeyEventListener*>& KeyListeners(const Control& control) { return control.m_keyListeners; }

    // The control's bounds in screen coordinates (false when it is not attached to a screen root).
    static bool ScreenBounds(const Control& control, pal::graphics::Rectangle& out);

    // Text input as the user makes it.
    static void Type(controls::EditControl& edit, const pal::base::String& text);
    static void Backspace(controls::EditControl& edit, int count);
    static void Paste(controls::EditControl& edit, const pal::base::String& text);
    static void CancelTextChange(controls::EditControl& edit);
    static void KeypadAction(controls::EditControl& edit);
    static void TapSearchBarButton(controls::SearchBar& bar);
    static void ChooseMenuItem(controls::ContextMenu& menu, int index);

    // A tap or long press as the user makes it: the focused field hears OnOtherControlSelected when
    // another control is touched, the touch listeners hear pressed (long pressed) released, then the
    // control reacts. local is relative to the control.
    static void Tap(Control& control, const pal::graphics::Point& local, bool longPress);
    // Touch listeners only; phase is TOUCH_PRESSED, TOUCH_MOVED, TOUCH_RELEASED or TOUCH_LONG_PRESSED.
    static void DeliverTouch(Control& control, const pal::graphics::Point& local, int phase);
    // Several fingers (ids 0, 1, ...) at once; the listeners hear the first finger's position and
    // read the others through Touch::GetTouchInfoListN. Released lifts every finger.
    static void DeliverMultiTouch(Control& control, const std::vector<pal::graphics::Point>& locals, int phase);

    // Lists: rows addressed by index (grouped: group and item, item -1 the header). The row is
    // scrolled into view; the point (row coordinates) of the element with that id, or the given one.
    // Returns false when the row does not exist.
    static bool ListRowPoint(Control& list, int group, int item, bool byElement, int elementId,
                             pal::graphics::Point& rowPoint, pal::graphics::Point& listPoint);
    static void SweepListItem(Control& list, int group, int item, bool right);
    static void ScrollList(Control& list, int rows);
    // Before a form is destroyed: built rows go back through their providers while they still exist.
    static void ReleaseLists(Control& root);
    static void AnswerMessageBox(controls::MessageBox& box, int modalResult);

    static pal::base::String ResourceName(const controls::Form& form);
    static void SetResourceName(controls::Form& form, const pal::base::String& name);
    static bool IsMultipoint(const controls::Form& form);
    static void SetMultipoint(controls::Form& form, bool on);
    static void OnDeviceRotated(controls::Form& form);
    static void DescribeItem(const controls::ListItemBase* pItem, ViewRow& row);
};

}  // namespace pal::ui::detail
