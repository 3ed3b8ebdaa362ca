#pragma once
// What the application put in the phone's notification area, and opening a notification.
#include <string>
#include <vector>

namespace pal::test::ui {

class Notifications {
public:
    struct Record {
        std::string text;
        int badge = -1;
        std::string launchArguments;
    };
    static std::vector<Record> Journal();
    static int Badge();
    // Opens notification i: the running application is relaunched with
    // [program, "notification", launchArguments]. False when there is none or nothing runs.
    [[nodiscard]] static bool Open(int index);
};

}  // namespace pal::test::ui
