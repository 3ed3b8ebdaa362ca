#include <QApplication>
#include <cstdlib>

#include "pal/test/ui/Ui.h"

namespace pal::test::ui {

void EnsureWidgetApplication()
{
    if (QCoreApplication::instance() != nullptr) {
        return;
    }
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    static int argc = 1;
    static char name[] = "tolvo-test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);  // lives for the process, as the application object does
}

}  // namespace pal::test::ui

// The system's font configuration keeps a cache for the process that the leak checker reports at
// exit; it is not ours to free.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
