// The window library's entry: the display opened, Qt set up as the program
// wants it, then the main function.
#include <QApplication>
#include <clocale>
#include <fontconfig/fontconfig.h>
#include <memory>
#include <thread>

#include "core/display.h"
#include "core/main_loop.h"
#include "host/thread_start.h"
#include "startup/window_module.h"
#include "ui/feedback_ui.h"

extern "C" __attribute__((visibility("default"))) const char joylark_window_version[] =
    JOYLARK_VERSION;

extern "C" __attribute__((visibility("default"))) int
joylark_window_main(WindowMainArguments& arguments) {
    // Qt reads the font configuration (fontconfig's files, about 5 ms) at
    // the first text it lays out, the first status window's, on this
    // thread. Read on a thread of its own while the display opens, it is
    // there by then, and Qt's own FcInit finds it done.
    std::thread fonts;
    startThread([&fonts] { fonts = std::thread([] { FcInit(); }); });
    const std::unique_ptr<QApplication> application = openDisplay(*arguments.argc, arguments.argv);
    if (fonts.joinable())
        fonts.join();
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
