// The launch: the emulator run for the selected game with the options of
// the window, as an argument vector (never through a shell), while the
// main window is closed.
#include "app/launch.h"

#include <new>
#include <optional>

#include "app/audit.h"
#include "catalogue/romlists_file.h"
#include "host/child_process.h"
#include "host/feedback.h"
#include "settings/emulator.h"

bool launchEmulator(AppContext& context) {
    // The categories are saved first on every launch, whatever follows.
    writeRomLists(context.categories);

    const Emulator& emulator = *context.emulator;
    if (!emulator.canLaunch(context)) {
        showMessage("Internal error 2 (Should not happen)");
        return false;
    }
    // The command loop only launches with a game selected; this keeps a
    // stray call from dereferencing nothing.
    if (context.categories.selected == nullptr || context.categories.selected->entry == nullptr) {
        showMessage("Error: No game selected");
        return true;
    }
    const GameEntry& game = *context.categories.selected->entry;
    // The set name is the first argument after the program. One that
    // begins with "-" would be taken by the emulator as an option, so it
    // is refused; the window stays open and the program goes on.
    if (!game.name().empty() && game.name().front() == '-') {
        showMessage("Error: Invalid game name");
        return true;
    }

    std::vector<std::string> argv;
    try {
        argv = emulator.launchArguments(context, game);
    } catch (const std::bad_alloc&) {
        showMessage("Error: Out of memory");
        return false;
    }

    context.screen->closeWindow();

    bool failed = false;
    try {
        const std::optional<LaunchPlace> place = emulator.launchPlace(context, argv);
        if (!place) {
            showMessage("Error: Please set MAME: to the MAME directory");
            return false;
        }

        ProcessIo io;
        ScreenPort& screen = *context.screen;
        io.onOutput = [&screen](std::string_view bytes) { screen.consoleOutput(bytes); };
        io.whileWaiting = [&screen] { screen.whileGameRuns(); };
        screen.gameStarts();
        const ProcessResult result = runProcess(argv, place->workingDirectory, io);
        // The emulator's exit status is its own affair. A program that did
        // not start at all would have had the shell say so in the console;
        // with no shell in between, that line is written here instead.
        if (!result.started)
            screen.consoleOutput(place->name + ": could not be started\n");
        failed = !result.started || !result.exitedNormally || result.exitStatus != 0;
    } catch (const std::bad_alloc&) {
        showMessage("Error: Out of memory");
        return false;
    }

    const bool opened = context.screen->openWindow();
    // MAME says "Required files are missing" in the console; the audit
    // names them in a requester. Then the console stays behind the window:
    // brought forward, it took the keyboard when the requester closed.
    const bool auditTold = failed && opened && tellAuditAfterFailedStart(context, game);
    // After the window is back, so that a console brought forward for an
    // error stands above it.
    context.screen->gameEnded(failed && !auditTold);
    if (!opened) {
        showMessage("Error: Could not open window");
        return false;
    }
    return true;
}
