#pragma once
// Driving the screen as a user would, for tests. Controls are found by name on the topmost layer
// that takes input (a message box, a shown context menu, the topmost shown popup, else the current
// form); "FORM/NAME" looks on the current form only. Every input is refused (false, with the reason
// in LastError()) when the control is missing, hidden, disabled or covered by a popup or menu.
// Input runs the layer's real event order: touch listeners first, then the control's reaction.
//
// Create the widget application (EnsureWidgetApplication) before the test device.
#include <string>
#include <vector>

#include "pal/graphics/Point.h"
#include "pal/graphics/internal/DrawOp.h"
#include "pal/ui/IKeyEventListener.h"
#include "pal/ui/IOrientationEventListener.h"

namespace pal::ui {
class Control;
namespace controls { class ContextMenu; class Form; class Popup; }
}  // namespace pal::ui

namespace pal::test::ui {

// Creates the process's QApplication (offscreen) when none exists. Call before TestDevice.
void EnsureWidgetApplication();

class Ui {
public:
    static pal::ui::controls::Form* CurrentForm();
    static pal::ui::Control* Find(const std::string& name);
    static std::vector<pal::ui::controls::Popup*> Popups();      // topmost first
    static std::vector<pal::ui::controls::ContextMenu*> Menus();  // topmost first
    static const std::string& LastError();

    [[nodiscard]] static bool Tap(const std::string& name);
    [[nodiscard]] static bool Tap(pal::ui::Control& control);
    [[nodiscard]] static bool TapAt(int x, int y);  // screen coordinates
    [[nodiscard]] static bool LongPress(const std::string& name);

    // Rows (scrolled into view first): at the row's centre, on an element, or at a point in the row.
    [[nodiscard]] static bool TapItem(const std::string& list, int index);
    [[nodiscard]] static bool TapItemElement(const std::string& list, int index, int elementId);
    [[nodiscard]] static bool TapItemAt(const std::string& list, int index, int x, int y);
    [[nodiscard]] static bool LongPressItem(const std::string& list, int index, int elementId = -1);
    [[nodiscard]] static bool TapGroupItem(const std::string& list, int group, int item);
    [[nodiscard]] static bool TapGroupItemElement(const std::string& list, int group, int item, int elementId);
    [[nodiscard]] static bool Swipe(const std::string& list, int index, bool right);
    [[nodiscard]] static bool Scroll(const std::string& list, int rows);

    [[nodiscard]] static bool TapFooterItem(int index);
    [[nodiscard]] static bool TapFooterBack();
    [[nodiscard]] static bool TapHeaderButton(int position);  // 0 left, 1 right
    [[nodiscard]] static bool ChooseMenuItem(const std::string& text);
    [[nodiscard]] static bool ChooseMenuItemByAction(int actionId);
    [[nodiscard]] static bool TapSearchBarButton(const std::string& name);

    // The back key: hides a shown context menu, else goes to the current form's back listener.
    [[nodiscard]] static bool Back();
    // A hardware key: the focused control's key listeners, then the current form's.
    [[nodiscard]] static bool PressKey(pal::ui::KeyCode key, bool longPress = false);
    // Turns the phone; forms that follow the device turn with it.
    static void Rotate(pal::ui::OrientationStatus status);

    [[nodiscard]] static bool Focus(const std::string& field);  // a tap on the field
    [[nodiscard]] static bool Type(const std::string& field, const std::string& utf8);
    [[nodiscard]] static bool Backspace(const std::string& field, int count = 1);
    [[nodiscard]] static bool Paste(const std::string& field, const std::string& utf8);
    [[nodiscard]] static bool CancelTextChange(const std::string& field);
    [[nodiscard]] static bool KeypadAction(const std::string& field);
    [[nodiscard]] static bool OpenKeypad(const std::string& field);
    static void CloseKeypad();

    // One or two fingers on a control (positions relative to it), ids 0 and 1.
    [[nodiscard]] static bool TouchPress(const std::string& name, const std::vector<pal::graphics::Point>& points);
    [[nodiscard]] static bool TouchMove(const std::string& name, const std::vector<pal::graphics::Point>& points);
    [[nodiscard]] static bool TouchRelease(const std::string& name);

    // The screen as stable text: the current form (resource, orientation, header, footer items,
    // shown controls with texts and states, built list rows with their elements), then the shown
    // popups, menus and message boxes in show order.
    static std::string Snapshot();
    // The screen rendered by the widgets, as a PNG file on the host.
    [[nodiscard]] static bool Png(const std::string& hostPath);
    // What was drawn on the current form's canvases since its last draw.
    static std::vector<pal::graphics::internal::DrawOp> DrawJournal();
    // How often the application presented the screen (Show()).
    static int PresentCount();
};

}  // namespace pal::test::ui
