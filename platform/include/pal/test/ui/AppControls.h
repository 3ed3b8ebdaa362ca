#pragma once
// The phone's applications that the client starts (camera, picture picker, contacts, composers,
// settings), scripted. Defaults: camera and picture picker answer [Succeeded, a picture path], the
// contact picker [Succeeded, "phone", number], settings flips "GPSEnabled" and answers
// [Succeeded, "category:Location", "GPSEnabled"]; composers and the contact viewer answer nothing.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pal::test::ui {

class AppControls {
public:
    struct Call {
        std::string provider;
        std::string operation;
        std::vector<std::string> arguments;
        bool withListener = false;
    };
    // The handler sees the arguments and returns the result texts, or nothing for no answer.
    using Handler = std::function<std::optional<std::vector<std::string>>(const std::vector<std::string>& arguments)>;

    static void Register(const std::string& provider, const std::string& operation, Handler handler);
    // FindAppControlN finds nothing for the pair afterwards.
    static void Remove(const std::string& provider, const std::string& operation);
    static std::vector<Call> Journal();
    // Back to the defaults, journal emptied (also the notifications).
    static void Reset();
};

}  // namespace pal::test::ui
