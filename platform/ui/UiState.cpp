/*
 * Holds the state the controls of one process share, keyed by control ids instead of pointers. A
 * control gets its id from Register, and Unregister removes that id from the lists and maps kept
 * here, so a late event that carries it finds null. Redraw requests are merged per control between
 * MarkRedrawPending and TakeRedraw.
 */
#include "UiState_p.h"

#include <algorithm>

#include "pal/ui/controls/Form.h"
#include "pal/ui/controls/Frame.h"

namespace pal::ui::detail {

namespace {
void Erase(std::vector<std::uint64_t>& ids, std::uint64_t id)
{
    ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
}
}  // namespace

UiState& UiState::Get()
{
    static UiState* state = new UiState();  // lives for the process: controls may outlive statics
    return *state;
}

std::uint64_t UiState::Register(Control* control)
{
    // Ids start at 1 and are not reused, so an old id can't reach a newer control and 0 is free to
    // mean that nothing has the focus.
    std::uint64_t id = m_nextId++;
    m_controls[id] = control;
    return id;
}

void UiState::Unregister(std::uint64_t id)
{
    m_controls.erase(id);
    Erase(m_popups, id);
    Erase(m_menus, id);
    Erase(m_boxes, id);
    m_pendingRedraws.erase(id);
    m_multipoint.erase(id);
    if (m_focused == id) {
        m_focused = 0;
    }
}

Control* UiState::Find(std::uint64_t id) const
{
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

pal::graphics::Dimension UiState::GetScreenSize() const
{
    if (m_pFrame != nullptr) {
        if (const pal::ui::controls::Form* form = m_pFrame->GetCurrentForm()) {
            return pal::graphics::Dimension(form->GetWidth(), form->GetHeight());
        }
    }
    return pal::graphics::Dimension(pal::ui::controls::Form::SCREEN_WIDTH, pal::ui::controls::Form::SCREEN_HEIGHT);
}

void UiState::ShowPopup(std::uint64_t id)
{
    // Showing a popup again moves it to the end: with 3, 5, 7 on screen, showing 3 gives 5, 7, 3,
    // and no id appears twice.
    Erase(m_popups, id);
    m_popups.push_back(id);
}

void UiState::HidePopup(std::uint64_t id) { Erase(m_popups, id); }

void UiState::ShowMenu(std::uint64_t id)
{
    Erase(m_menus, id);
    m_menus.push_back(id);
}

void UiState::HideMenu(std::uint64_t id) { Erase(m_menus, id); }

void UiState::PopMessageBox(std::uint64_t id) { Erase(m_boxes, id); }

bool UiState::MarkRedrawPending(std::uint64_t id, bool show)
{
    auto it = m_pendingRedraws.find(id);
    if (it != m_pendingRedraws.end()) {
        // Once one request asked for show, a later one without it can't take that back. The false
        // result says a request was already waiting.
        it->second = it->second || show;
        return false;
    }
    m_pendingRedraws[id] = show;
    return true;
}

bool UiState::TakeRedraw(std::uint64_t id, bool& show)
{
    auto it = m_pendingRedraws.find(id);
    if (it == m_pendingRedraws.end()) {
        return false;
    }
    show = it->second;
    // The entry goes as it is taken, so a request made from here on counts as a new one.
    m_pendingRedraws.erase(it);
    return true;
}

void UiState::ResetPolicies()
{
    m_boxAnswers.clear();
    m_boxJournal.clear();
    m_touchPoints.clear();
    m_deviceOrientation = ORIENTATION_STATUS_PORTRAIT;
    m_presentCount = 0;
}

}  // namespace pal::ui::detail
