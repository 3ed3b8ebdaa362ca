#pragma once
// Answers for the next message boxes, in order, and the journal of every box shown. Without a
// queued answer a box with a time-out waits for it (moving the virtual clock), a box without one is
// answered with its first button.
#include <string>
#include <vector>

namespace pal::test::ui {

class MessageBoxes {
public:
    struct Record {
        std::string title;
        std::string text;
        int style = 0;
        unsigned long timeout = 0;
        int modalResult = -1;  // -1 while shown
    };

    static void Expect(int modalResult);
    static void ExpectTimeOut();
    static std::vector<Record> Journal();
    // Answers the box being shown now (from a callback running inside its nested loop).
    static bool AnswerShown(int modalResult);
    static void Clear();
};

}  // namespace pal::test::ui
