/*
 * Lets tests play the other applications an app control would reach. Handlers are kept in
 * AppRuntime under provider and operation, and are wrapped so that tests work with std::string
 * while the runtime works with its own String. The journal is handed out as a converted copy, so
 * later calls do not change it.
 */
#include "pal/test/ui/AppControls.h"

#include "AppRuntime_p.h"

namespace pal::test::ui {

using pal::app::detail::AppControlAnswer;
using pal::app::detail::AppRuntime;
using pal::base::String;

namespace {
std::pair<std::u16string, std::u16string> Key(const std::string& provider, const std::string& operation)
{
    return {String(std::string_view(provider)).ToU16(), String(std::string_view(operation)).ToU16()};
}
}  // namespace

// Registering the same pair again replaces the earlier handler.
void AppControls::Register(const std::string& provider, const std::string& operation, Handler handler)
{
    AppRuntime::Get().appControlHandlers[Key(provider, operation)] =
        [handler](const std::vector<String>& arguments) -> AppControlAnswer {
        std::vector<std::string> texts;
        for (const String& argument : arguments) {
            texts.push_back(argument.ToStdString());
        }
        std::optional<std::vector<std::string>> results = handler ? handler(texts) : std::nullopt;
        AppControlAnswer answer;
        // No result and an empty result differ: nullopt, or a missing handler, means the control
        // does not answer, while an empty vector is an answer without values.
        answer.answers = results.has_value();
        if (results) {
            for (const std::string& text : *results) {
                answer.results.push_back(String(std::string_view(text)));
            }
        }
        return answer;
    };
}

void AppControls::Remove(const std::string& provider, const std::string& operation)
{
    AppRuntime::Get().appControlHandlers.erase(Key(provider, operation));
}

std::vector<AppControls::Call> AppControls::Journal()
{
    std::vector<Call> calls;
    for (const auto& call : AppRuntime::Get().appControlJournal) {
        Call out;
        out.provider = call.provider.ToStdString();
        out.operation = call.operation.ToStdString();
        out.withListener = call.withListener;
        for (const String& argument : call.arguments) {
            out.arguments.push_back(argument.ToStdString());
        }
        calls.push_back(out);
    }
    return calls;
}

void AppControls::Reset() { AppRuntime::Get().ResetStandIns(); }

}  // namespace pal::test::ui
