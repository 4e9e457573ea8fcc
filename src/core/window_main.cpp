// The window library's entry: the display opened, Qt set up as the program
// wants it, then the main function.
#include <QApplication>
#include <clocale>
#include <memory>

#include "core/display.h"
#include "core/main_loop.h"
#include "startup/window_module.h"
#include "ui/feedback_ui.h"

extern "C" __attribute__((visibility("default"))) const char joylark_window_version[] =
    JOYLARK_VERSION;

extern "C" __attribute__((visibility("default"))) int
joylark_window_main(WindowMainArguments& arguments) {
    const std::unique_ptr<QApplication> application = openDisplay(*arguments.argc, arguments.argv);
    QApplication::setApplicationName("Joylark");
    QApplication::setApplicationVersion(JOYLARK_VERSION);
    // The command loop decides when the program ends: the main window is
    // hidden while the emulator runs, and closing it only asks to quit.
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt takes the C library's locale from the environment; the emulator's
    // files and the scale fields always use a decimal point.
    std::setlocale(LC_NUMERIC, "C");
    installQtFeedback();
    runMainFunction(*arguments.values, {}, std::move(arguments.early));
    // Whatever happened, the program ends with 0.
    return 0;
}
