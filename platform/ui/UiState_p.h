#pragma once
// The screen's shared state inside the layer: which controls are alive (callbacks and queued events
// carry ids and look the control up again), the frame, the device orientation, the shown popups,
// menus and message boxes in show order, the touch points down, and the test policies.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "pal/base/String.h"
#include "pal/graphics/Dimension.h"
#include "pal/graphics/Point.h"
#include "pal/ui/IOrientationEventListener.h"

namespace pal::ui {
class Control;
namespace controls { class Frame; class MessageBox; }
}  // namespace pal::ui

namespace pal::ui::detail {

// A queued answer for the next message box (tests).
struct MessageBoxAnswer {
    bool timeOut = false;
    int modalResult = 0;
};

struct MessageBoxRecord {
    pal::base::String title;
    pal::base::String text;
    int style = 0;
    unsigned long timeout = 0;
    int modalResult = -1;  // -1 while shown
};

struct TouchPoint {
    unsigned long id = 0;
    pal::graphics::Point screen;
};

class UiState {
public:
    static UiState& Get();

    std::uint64_t Register(Control* control);
    void Unregister(std::uint64_t id);
    Control* Find(std::uint64_t id) const;
    bool IsAlive(std::uint64_t id) const { return m_controls.count(id) != 0; }

    pal::ui::controls::Frame* GetFrame() const { return m_pFrame; }
    void SetFrame(pal::ui::controls::Frame* pFrame) { m_pFrame = pFrame; }

    // The size of the current form (the screen as the user holds it); 480 x 800 without one.
    pal::graphics::Dimension GetScreenSize() const;

    OrientationStatus GetDeviceOrientation() const { return m_deviceOrientation; }
    void SetDeviceOrientation(OrientationStatus status) { m_deviceOrientation = status; }

    // Popups and context menus on screen, oldest first.
    void ShowPopup(std::uint64_t id);
    void HidePopup(std::uint64_t id);
    const std::vector<std::uint64_t>& GetShownPopups() const { return m_popups; }
    void ShowMenu(std::uint64_t id);
    void HideMenu(std::uint64_t id);
    const std::vector<std::uint64_t>& GetShownMenus() const { return m_menus; }
    void PushMessageBox(std::uint64_t id) { m_boxes.push_back(id); }
    void PopMessageBox(std::uint64_t id);
    const std::vector<std::uint64_t>& GetShownMessageBoxes() const { return m_boxes; }

    std::uint64_t GetFocused() const { return m_focused; }
    void SetFocused(std::uint64_t id) { m_focused = id; }

    std::vector<TouchPoint>& TouchPoints() { return m_touchPoints; }
    std::map<std::uint64_t, bool>& Multipoint() { return m_multipoint; }

    std::deque<MessageBoxAnswer>& MessageBoxAnswers() { return m_boxAnswers; }
    std::vector<MessageBoxRecord>& MessageBoxJournal() { return m_boxJournal; }

    // Presentation: Show() calls; the simulator window listens to repaint.
    void Presented() { ++m_presentCount; if (m_onPresent) m_onPresent(); }
    int GetPresentCount() const { return m_presentCount; }
    void SetPresentListener(std::function<void()> listener) { m_onPresent = std::move(listener); }

    // Redraws asked for with RequestRedraw, coalesced per control until the posted draw runs.
    bool MarkRedrawPending(std::uint64_t id, bool show);
    bool TakeRedraw(std::uint64_t id, bool& show);

    // Back to an empty screen (a test device going away); controls still alive stay registered.
    void ResetPolicies();

private:
    UiState() = default;
    std::uint64_t m_nextId = 1;
    std::unordered_map<std::uint64_t, Control*> m_controls;
    pal::ui::controls::Frame* m_pFrame = nullptr;
    OrientationStatus m_deviceOrientation = ORIENTATION_STATUS_PORTRAIT;
    std::vector<std::uint64_t> m_popups;
    std::vector<std::uint64_t> m_menus;
    std::vector<std::uint64_t> m_boxes;
    std::uint64_t m_focused = 0;
    std::vector<TouchPoint> m_touchPoints;
    std::map<std::uint64_t, bool> m_multipoint;
    std::deque<MessageBoxAnswer> m_boxAnswers;
    std::vector<MessageBoxRecord> m_boxJournal;
    int m_presentCount = 0;
    std::function<void()> m_onPresent;
    std::map<std::uint64_t, bool> m_pendingRedraws;
};

}  // namespace pal::ui::detail
