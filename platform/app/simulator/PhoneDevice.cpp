/*
 * Acts as the phone's hardware around the application: touch, keys, orientation, screen power and
 * the move between foreground and background. Input is refused while the screen is off or the
 * application is in the background, and the rest goes to the UI driver, whose last error becomes
 * the caller's. Long presses and drags at a point are first resolved to a named control or list
 * row by a hit test on a fresh capture of the screen. Two flags hold the screen and foreground
 * state, and the application hears of a change only when their combination changes.
 */
#include "PhoneDevice_p.h"

#include <cstdlib>
#include <map>
#include <vector>

#include "pal/app/Application.h"
#include "pal/base/collection/IList.h"
#include "pal/runtime/EventLoop.h"
#include "pal/test/ui/AppHarness.h"
#include "pal/test/ui/Ui.h"
#include "pal/ui/Control.h"
#include "ScreenWalker_p.h"
#include "UiState_p.h"

namespace pal::simulator {

using pal::test::ui::Ui;
using pal::ui::detail::ScreenView;
using pal::ui::detail::ScreenWalker;
using pal::ui::detail::ViewNode;

namespace {

// The application counts as in front only while both flags are true.
bool g_screenOn = true;
bool g_foreground = true;

bool Answer(bool ok, std::string& error)
{
    if (!ok) {
        error = Ui::LastError();
    }
    return ok;
}

// What lies under a screen point on the layer that takes input: the deepest named control and, on
// a list, the row index.
struct Hit {
    std::string name;
    // The control's top left corner on the screen; Drag subtracts it to get points inside the
    // control.
    int left = 0;
    int top = 0;
    int row = -1;          // a plain list row under the point
    int rowHeight = 0;     // of the list's first built row
};

// The right and bottom edges are outside: x 10 with width 5 covers 10 to 14, so neighbours do not
// share a pixel.
bool Contains(const pal::graphics::Rectangle& r, int x, int y)
{
    return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
}

// Walks down the tree and lets each later match replace the earlier one, so a named child wins
// over its parent and the last of overlapping siblings wins. A hidden node, or one that misses the
// point, rules out its whole subtree.
void HitIn(const ViewNode& node, int x, int y, Hit& hit)
{
    if (!node.shown || !Contains(node.bounds, x, y)) {
        return;
    }
    if (!node.name.IsEmpty()) {
        // Starts afresh, so the row and row height of an enclosing list do not stick to a named
        // control inside it.
        hit = Hit();
        hit.name = node.name.ToStdString();
        hit.left = node.bounds.x;
        hit.top = node.bounds.y;
        for (const auto& row : node.rows) {
            if (hit.rowHeight == 0) {
                hit.rowHeight = row.rect.height;
            }
            // Only a plain address is taken as a row index: "3" gives 3, while "1.2" and headers
            // leave the row at -1.
            const bool plain = !row.header && row.address.find('.') == std::string::npos;
            // Row rectangles are relative to the list's client area. With the list at y 100 and
            // its client area at 20, a point at y 300 is tested as 180.
            if (plain && Contains(row.rect, x - node.bounds.x - node.clientArea.x, y - node.bounds.y - node.clientArea.y)) {
                hit.row = std::atoi(row.address.c_str());
            }
        }
    }
    for (const ViewNode& child : node.children) {
        HitIn(child, x, y, hit);
    }
}

bool HitTest(int x, int y, Hit& hit, std::string& error)
{
    const ScreenView screen = ScreenWalker::Capture();
    const ViewNode* layer = nullptr;
    // Takes the last box, else the last menu, else the last popup; the form counts only when there
    // are none of these. Controls beneath such a layer are therefore not hit.
    for (const auto* layers : {&screen.boxes, &screen.menus, &screen.popups}) {
        if (layer == nullptr && !layers->empty()) {
            layer = &layers->back();
        }
    }
    if (layer == nullptr && screen.hasForm) {
        layer = &screen.form;
    }
    if (layer == nullptr) {
        error = "nothing on the screen";
        return false;
    }
    HitIn(*layer, x, y, hit);
    if (hit.name.empty()) {
        error = "no named control under the point";
        return false;
    }
    return true;
}

bool ScreenIsDark(std::string& error)
{
    if (!g_screenOn || !g_foreground) {
        // With both flags false the message is about the screen.
        error = g_screenOn ? "the application is in the background" : "the screen is off";
        return true;
    }
    return false;
}

}  // namespace

bool PhoneDevice::TapAt(int x, int y, std::string& error)
{
    if (ScreenIsDark(error)) {
        return false;
    }
    return Answer(Ui::TapAt(x, y), error);
}

bool PhoneDevice::LongPressAt(int x, int y, std::string& error)
{
    Hit hit;
    // The dark test comes first, so nothing is captured and its message is the one reported.
    if (ScreenIsDark(error) || !HitTest(x, y, hit, error)) {
        return false;
    }
    return Answer(hit.row >= 0 ? Ui::LongPressItem(hit.name, hit.row) : Ui::LongPress(hit.name), error);
}

bool PhoneDevice::Drag(int fromX, int fromY, int toX, int toY, std::string& error)
{
    Hit hit;
    if (ScreenIsDark(error) || !HitTest(fromX, fromY, hit, error)) {
        return false;
    }
    const int dx = toX - fromX;
    const int dy = toY - fromY;
    if (hit.rowHeight > 0) {
        // A swipe needs a plain row and more sideways than vertical movement: dx 80 with dy -30 is
        // a swipe to the right. Any other drag on the list is treated as a scroll.
        if (std::abs(dx) > std::abs(dy) && hit.row >= 0) {
            return Answer(Ui::Swipe(hit.name, hit.row, dx > 0), error);
        }
        // Dragging up gives a positive count in whole rows: 250 pixels up over rows of 100 is 2.
        // Less than one row succeeds without scrolling.
        const int rows = -dy / hit.rowHeight;
        return rows == 0 || Answer(Ui::Scroll(hit.name, rows), error);
    }
    // For a control at 20,100 the screen point 50,160 becomes 30,60. The three touch calls below
    // stop at the first that fails.
    const pal::graphics::Point from(fromX - hit.left, fromY - hit.top);
    const pal::graphics::Point to(toX - hit.left, toY - hit.top);
    return Answer(Ui::TouchPress(hit.name, {from}) && Ui::TouchMove(hit.name, {to}) && Ui::TouchRelease(hit.name),
                  error);
}

bool PhoneDevice::PressKey(int code, bool longPress, std::string& error)
{
    // The power key lights a dark screen first and is then delivered as a key as well. With the
    // application in the background it still fails after lighting the screen.
    if (code == pal::ui::KEY_POWER_HOLD && !g_screenOn) {
        SetScreenOn(true);
    }
    if (ScreenIsDark(error)) {
        return false;
    }
    return Answer(Ui::PressKey(static_cast<pal::ui::KeyCode>(code), longPress), error);
}

// Names must match exactly, in lower case; an unknown one leaves the code untouched.
bool PhoneDevice::KeyCodeFromName(const std::string& name, int& code)
{
    static const std::map<std::string, int> NAMES = {
        {"power", pal::ui::KEY_POWER_HOLD}, {"ok", pal::ui::KEY_OK},
        {"clear", pal::ui::KEY_CLEAR},      {"camera", pal::ui::KEY_CAMERA},
        {"enter", pal::ui::KEY_ENTER},      {"backspace", pal::ui::KEY_BACKSPACE},
        {"menu", pal::ui::KEY_MENU},        {"side-up", pal::ui::KEY_SIDE_UP},
        {"side-down", pal::ui::KEY_SIDE_DOWN},
    };
    const auto it = NAMES.find(name);
    if (it == NAMES.end()) {
        return false;
    }
    code = it->second;
    return true;
}

bool PhoneDevice::Back(std::string& error)
{
    if (ScreenIsDark(error)) {
        return false;
    }
    return Answer(Ui::Back(), error);
}

bool PhoneDevice::TapFooterItem(int index, std::string& error)
{
    if (ScreenIsDark(error)) {
        return false;
    }
    return Answer(Ui::TapFooterItem(index), error);
}

namespace {

// The name of the focused field on the screen; empty when none has the focus.
std::string FocusedName()
{
    const auto& state = pal::ui::detail::UiState::Get();
    const pal::ui::Control* control = state.Find(state.GetFocused());
    return control != nullptr ? control->GetName().ToStdString() : std::string();
}

}  // namespace

bool PhoneDevice::TypeIntoFocused(const std::string& utf8, std::string& error)
{
    const std::string field = FocusedName();
    if (ScreenIsDark(error)) {
        return false;
    }
    // The driver finds fields by name, so a focused control without a name is treated like no
    // focus.
    if (field.empty()) {
        error = "no field has the focus";
        return false;
    }
    return Answer(Ui::Type(field, utf8), error);
}

bool PhoneDevice::BackspaceFocused(std::string& error)
{
    const std::string field = FocusedName();
    if (ScreenIsDark(error)) {
        return false;
    }
    if (field.empty()) {
        error = "no field has the focus";
        return false;
    }
    return Answer(Ui::Backspace(field), error);
}

bool PhoneDevice::IsLandscape()
{
    const auto status = pal::ui::detail::UiState::Get().GetDeviceOrientation();
    // Either way round counts as landscape, while SetLandscape only ever asks for the normal one.
    return status == pal::ui::ORIENTATION_STATUS_LANDSCAPE || status == pal::ui::ORIENTATION_STATUS_LANDSCAPE_REVERSE;
}

void PhoneDevice::SetLandscape(bool landscape)
{
    Ui::Rotate(landscape ? pal::ui::ORIENTATION_STATUS_LANDSCAPE : pal::ui::ORIENTATION_STATUS_PORTRAIT);
}

bool PhoneDevice::IsScreenOn() { return g_screenOn; }

void PhoneDevice::SetScreenOn(bool on)
{
    if (on == g_screenOn) {
        return;
    }
    g_screenOn = on;
    if (!g_foreground) {
        return;  // the home key already sent it to the background
    }
    if (on) {
        pal::test::ui::AppHarness::Foreground();
    } else {
        pal::test::ui::AppHarness::Background();
    }
}

bool PhoneDevice::IsForeground() { return g_foreground; }

void PhoneDevice::SetForeground(bool foreground)
{
    if (foreground == g_foreground) {
        return;
    }
    g_foreground = foreground;
    // A dark screen has already put the application in the background, so the flag is only
    // remembered. If it is true when the screen comes on, SetScreenOn brings the application
    // forward.
    if (!g_screenOn) {
        return;
    }
    if (foreground) {
        pal::test::ui::AppHarness::Foreground();
    } else {
        pal::test::ui::AppHarness::Background();
    }
}

namespace {

// The first launch argument, the program's name; the client's name when there was none.
std::string ProgramName(const pal::app::Application& app)
{
    std::string program = "tolvo-client";
    pal::base::collection::IList* arguments = app.GetAppArgumentListN();
    if (arguments != nullptr) {
        if (const auto* first = dynamic_cast<const pal::base::String*>(arguments->GetAt(0))) {
            program = first->ToStdString();
        }
        // The list and its texts are this caller's own copies; the name has been copied out by
        // now.
        arguments->RemoveAll(true);
        delete arguments;
    }
    return program;
}

}  // namespace

bool PhoneDevice::Relaunch(const std::vector<std::string>& arguments, std::string& error)
{
    const pal::app::Application* app = pal::app::Application::GetInstance();
    if (app == nullptr || !pal::test::ui::AppHarness::IsRunning()) {
        error = "the application is not running";
        return false;
    }
    // The program's name goes first, so the new arguments start at index 1: "a" and "b" are sent
    // as the name, "a", "b".
    std::vector<std::string> launch = {ProgramName(*app)};
    launch.insert(launch.end(), arguments.begin(), arguments.end());
    if (!pal::test::ui::AppHarness::Relaunch(launch)) {
        error = "the relaunch event could not be sent";
        return false;
    }
    return true;
}

void PhoneDevice::Quit()
{
    auto& loop = pal::runtime::EventLoop::GetInstance();
    // Terminate only posts the ending, so the application is still alive when this returns. With
    // no application, only the loop is stopped.
    if (pal::app::Application* app = pal::app::Application::GetInstance()) {
        static_cast<void>(app->Terminate());
    }
    // Runs after the posted termination: on virtual time the application's end does not stop the loop.
    loop.Post([] { pal::runtime::EventLoop::GetInstance().Quit(0); });
}

}  // namespace pal::simulator
