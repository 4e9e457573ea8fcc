// The program entry: the start values from the command line (or, for a
// start from the desktop, from the tool types file), the assigns, and then
// the headless listing, or the data steps under way and the window library
// loaded. Nothing here needs Qt.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <string>
#include <unistd.h>

#include "entry/start_args.h"
#include "entry/tool_types.h"
#include "entry/version.h"
#include "host/assigns.h"
#include "host/installed_mame.h"
#include "host/instance_lock.h"
#include "host/session_bus.h"
#include "settings/emulator.h"
#include "startup/data_steps.h"
#include "startup/listing.h"
#include "startup/quit_signal_catch.h"
#include "startup/window_module.h"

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
        std::fprintf(stderr, "joylark: %s (see joylark --help)\n", commandLine.error.c_str());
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
    const std::string executable = executablePath(argv[0]);
    setAssign("PROGDIR", programDirectoryFor(executable, JOYLARK_DATA_DIR));

    if (commandLine.listView)
        return runListing(*commandLine.listView, commandLine.mame, commandLine.facts,
                          commandLine.filter);

    // One run per MAME directory: two would overwrite each other's
    // categories at quit. A second start asks the first to raise its
    // window and ends; --list, above, is never refused.
    {
        const std::optional<std::string> named =
            assignExists("MAME") ? resolvePath("MAME:") : std::nullopt;
        const std::string directory = named ? *named : joylarkDataDirectory(processEnvironment());
        if (!directory.empty() && takeInstanceLock(directory) == InstanceLock::HeldElsewhere) {
            if (askToRaise(directory))
                return 0;
            std::fprintf(stderr, "joylark: Joylark runs already on %s\n", directory.c_str());
            return 1;
        }
    }

    // Before any thread: the environment changes.
    markNoSessionBus();

    // From here on a quit signal is kept for the window's event loop.
    catchQuitSignals();
    StartValues values =
        commandLine.desktop ? startValuesFromToolTypes(toolTypes) : commandLine.values;
    values.mameProgram = commandLine.mame;
    // MAME takes a while to give its report; it is asked now, so that the
    // answer comes in while the display opens.
    values.emulator = std::make_shared<FoundEmulator>(findEmulator(commandLine.mame, true));
    // The data steps start now, on a worker thread, while Qt is loaded and
    // opens the display here.
    WindowMainArguments window;
    window.argc = &argc;
    window.argv = argv;
    window.values = &values;
    window.early = beginStartUp(values);
    return runWindowModule(executable, window);
}
