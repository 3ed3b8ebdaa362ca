/*
 * Scripts and records message boxes through the shared UiState. Answers are queued in the order of
 * the Expect calls, before the boxes appear, while AnswerShown deals with a box that is already
 * open.
 */
#include "pal/test/ui/MessageBoxes.h"

#include "pal/ui/controls/MessageBox.h"
#include "ControlPeer_p.h"
#include "UiState_p.h"

namespace pal::test::ui {

using pal::ui::detail::UiState;

void MessageBoxes::Expect(int modalResult) { UiState::Get().MessageBoxAnswers().push_back({false, modalResult}); }

void MessageBoxes::ExpectTimeOut() { UiState::Get().MessageBoxAnswers().push_back({true, 0}); }

std::vector<MessageBoxes::Record> MessageBoxes::Journal()
{
    std::vector<Record> records;
    for (const auto& shown : UiState::Get().MessageBoxJournal()) {
        records.push_back({shown.title.ToStdString(), shown.text.ToStdString(), shown.style, shown.timeout,
                           shown.modalResult});
    }
    return records;
}

bool MessageBoxes::AnswerShown(int modalResult)
{
    auto& state = UiState::Get();
    if (state.GetShownMessageBoxes().empty()) {
        return false;
    }
    // Takes the last entry, the box shown most recently. The cast also gives null when the entry
    // no longer leads to a control, and the method then returns false.
    auto* box = dynamic_cast<pal::ui::controls::MessageBox*>(state.Find(state.GetShownMessageBoxes().back()));
    if (box == nullptr) {
        return false;
    }
    pal::ui::detail::ControlPeer::AnswerMessageBox(*box, modalResult);
    return true;
}

// Drops unused answers along with the journal, so neither leaks into the next test; boxes still
// shown stay open.
void MessageBoxes::Clear()
{
    UiState::Get().MessageBoxAnswers().clear();
    UiState::Get().MessageBoxJournal().clear();
}

}  // namespace pal::test::ui
