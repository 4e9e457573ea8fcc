// The program entry: the start values from the command line (or, for a
// start from the desktop, from the tool types file), the assigns, and then
// the main function or the headless listing.
#include <QApplication>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <string>
#include <unistd.h>

#include "core/installed_startup.h"
#include "core/main_loop.h"
#include "core/quit_signals.h"
#include "entry/display.h"
#include "entry/start_args.h"
#include "entry/tool_types.h"
#include "entry/version.h"
#include "host/assigns.h"
#include "ui/feedback_ui.h"

#ifndef JOYLARK_DATA_DIR
#define JOYLARK_DATA_DIR "/usr/share/joylark"
#endif

namespace {

std::string executablePath(const char* argv0) {
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n > 0)
        return std::string(buffer, static_cast<std::size_t>(n));
    return argv0 ? argv0 : "";
}

} // namespace

int main(int argc, char** argv) {
    // Start-up reads files of megabytes (the gamelist) and builds and drops
    // buffers of that size (directory listings, sort keys). Kept in the heap
    // when released, rather than handed back to the system, their pages are
    // reused instead of faulted in afresh: at 45,000 games that is over a
    // thousand page faults fewer, a tenth of the headless listing's time.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);

    const CommandLine commandLine = parseCommandLine(argc, argv);
    if (!commandLine.error.empty()) {
        std::fprintf(stderr, "joylark: %s\nTry 'joylark --help'.\n", commandLine.error.c_str());
        return 2;
    }
    if (commandLine.help) {
        std::fputs(helpText().c_str(), stdout);
        return 0;
    }
    if (commandLine.version) {
        std::printf("%s\n", versionText().c_str());
        return 0;
    }

    std::optional<ToolTypes> toolTypes;
    if (commandLine.desktop)
        toolTypes = readToolTypesFile(toolTypesPath());
    if (auto dir = chooseMameDirectory(commandLine, std::getenv("JOYLARK_MAME_DIR"), toolTypes))
        setAssign("MAME", *dir);
    setAssign("PROGDIR", programDirectoryFor(executablePath(argv[0]), JOYLARK_DATA_DIR));

    if (commandLine.listView)
        return runListing(*commandLine.listView, commandLine.mame);

    // From here on a quit signal is kept for the window's event loop.
    catchQuitSignals();
    StartValues values =
        commandLine.desktop ? startValuesFromToolTypes(toolTypes) : commandLine.values;
    values.mameProgram = commandLine.mame;
    // MAME takes a while to give its report; it is asked now, so that the
    // answer comes in while the display opens.
    if (!specifiedExecutablePresent())
        values.installed = std::make_shared<InstalledMame>(prepareInstalledMame(commandLine.mame));
    // The data steps start now, on a worker thread, while Qt starts and
    // opens the display here.
    StartUpRunPointer early = beginStartUp(values);
    const std::unique_ptr<QApplication> application = openDisplay(argc, argv);
    QApplication::setApplicationName("Joylark");
    QApplication::setApplicationVersion(JOYLARK_VERSION);
    // The command loop decides when the program ends: the main window is
    // hidden while the emulator runs, and closing it only asks to quit.
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt takes the C library's locale from the environment; the emulator's
    // files and the scale fields always use a decimal point.
    std::setlocale(LC_NUMERIC, "C");
    installQtFeedback();
    runMainFunction(values, {}, std::move(early));
    // Whatever happened, the program ends with 0.
    return 0;
}
