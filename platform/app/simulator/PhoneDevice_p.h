#pragma once
// The phone's hardware and touch screen as the simulator's window and control socket use them: every
// input goes through the UI framework's driver (the layer's real event order), points are screen
// coordinates of the current orientation. Failures come back as false with the reason.
#include <string>
#include <vector>

namespace pal::simulator {

class PhoneDevice {
public:
    // Hold time after which a press becomes a long press, and the travel under which it is no drag.
    static constexpr int LONG_PRESS_MS = 600;
    static constexpr int DRAG_THRESHOLD_PX = 12;

    [[nodiscard]] static bool TapAt(int x, int y, std::string& error);
    [[nodiscard]] static bool LongPressAt(int x, int y, std::string& error);
    // A finger moved from one point to another: a list scrolls (vertical) or its row is swept
    // (horizontal); elsewhere the control under the start hears pressed, moved, released.
    [[nodiscard]] static bool Drag(int fromX, int fromY, int toX, int toY, std::string& error);

    [[nodiscard]] static bool PressKey(int code, bool longPress, std::string& error);
    // "power" (the screen-on key), "ok", "clear", "camera", "enter", "backspace", "menu",
    // "side-up", "side-down"; false for another name.
    [[nodiscard]] static bool KeyCodeFromName(const std::string& name, int& code);
    [[nodiscard]] static bool Back(std::string& error);
    // A tap on the current form's footer item at index (0 the first, the back button aside).
    [[nodiscard]] static bool TapFooterItem(int index, std::string& error);

    // Text typed on the keyboard into the focused field, one text event per character.
    [[nodiscard]] static bool TypeIntoFocused(const std::string& utf8, std::string& error);
    [[nodiscard]] static bool BackspaceFocused(std::string& error);

    static bool IsLandscape();
    static void SetLandscape(bool landscape);

    // Screen off sends the application to the background, on brings it back (when it was not
    // sent there by the home key).
    static bool IsScreenOn();
    static void SetScreenOn(bool on);
    static bool IsForeground();
    static void SetForeground(bool foreground);

    // The phone launches the running application again (a notification opened, a second start): it
    // hears the relaunch user event with [program, arguments...], program as it was first started.
    [[nodiscard]] static bool Relaunch(const std::vector<std::string>& arguments, std::string& error);

    // Ends the application in order (OnAppTerminating once), then the program's loop.
    static void Quit();
};

}  // namespace pal::simulator
