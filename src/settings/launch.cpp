// The launch: the emulator run for the selected game with the options of
// the window, as an argument vector (never through a shell), while the
// main window is closed.
#include "settings/launch.h"

#include <new>
#include <optional>

#include "catalogue/romlists_file.h"
#include "host/assigns.h"
#include "host/child_process.h"
#include "host/feedback.h"
#include "host/files.h"
#include "settings/number_format.h"

namespace {

// The program path and the bare name of each executable, by ExecutableKind.
struct Executable {
    const char* path;
    const char* name;
};
constexpr Executable executables[] = {
    {"MAME:xMAME.SDL", "xMAME.SDL"},
    {"MAME:xNeoMAME.SDL", "xNeoMAME.SDL"},
    {"MAME:xCpMAME.SDL", "xCpMAME.SDL"},
};

bool isKnownExecutable(std::uint8_t kind) {
    return kind >= 1 && kind <= 3;
}

} // namespace

std::vector<std::string> launchArguments(const AppContext& context, const GameEntry& game) {
    if (!isKnownExecutable(context.selectedExecutable))
        return {};
    const EmulatorOptions& o = context.options;
    std::vector<std::string> argv;
    argv.reserve(24);
    argv.emplace_back(executables[context.selectedExecutable - 1].path);
    argv.emplace_back(game.name);
    argv.emplace_back(o.autoFrameskip ? "-afs" : "-noafs");
    argv.emplace_back("-fs");
    argv.push_back(o.frameskipEnabled ? formatInteger(o.frameskip) : "0");
    argv.emplace_back(o.fullscreen ? "-fullscreen" : "-nofullscreen");
    argv.emplace_back("-sf");
    argv.push_back(formatInteger(o.sampleFreq));
    // Made afresh from the values: the texts shown may be stale while a
    // field is being edited.
    argv.emplace_back("-ws");
    argv.push_back(formatScale(o.scaleX));
    argv.emplace_back("-hs");
    argv.push_back(formatScale(o.scaleY));
    argv.emplace_back("-ef");
    argv.push_back(formatInteger(o.effect));
    argv.emplace_back(o.artwork ? "-art" : "-noart");
    if (o.artwork) {
        argv.emplace_back(o.backdrop ? "-backdrop" : "-nobackdrop");
        argv.emplace_back(o.overlay ? "-overlay" : "-nooverlay");
        argv.emplace_back(o.bezel ? "-bezel" : "-nobezel");
    }
    return argv;
}

bool launchEmulator(AppContext& context) {
    // The categories are saved first on every launch, whatever follows.
    writeRomLists(context);

    if (!isKnownExecutable(context.selectedExecutable)) {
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
    if (!game.name.empty() && game.name.front() == '-') {
        showMessage("Error: Invalid game name");
        return true;
    }

    std::vector<std::string> argv;
    try {
        argv = launchArguments(context, game);
    } catch (const std::bad_alloc&) {
        showMessage("Error: Out of memory");
        return false;
    }

    QWidget* const shownWindow = context.window;
    if (context.ui.closeWindow)
        context.ui.closeWindow();
    context.window = nullptr;

    try {
        const std::optional<std::string> mameDirectory =
            lockPath("MAME:") ? resolvePath("MAME:") : std::nullopt;
        const std::optional<std::string> program = resolvePath(argv.front());
        if (!mameDirectory || !program) {
            showMessage("Error: Please set MAME: to the MAME directory");
            return false;
        }
        const Executable& executable = executables[context.selectedExecutable - 1];
        argv.front() = *program;

        ProcessIo io;
        io.onOutput = context.ui.consoleOutput;
        const ProcessResult result = runProcess(argv, *mameDirectory, io);
        // The emulator's exit status is its own affair. A program that did
        // not start at all would have had the shell say so in the console;
        // with no shell in between, that line is written here instead.
        if (!result.started && io.onOutput)
            io.onOutput(std::string(executable.name) + ": could not be started\n");
    } catch (const std::bad_alloc&) {
        showMessage("Error: Out of memory");
        return false;
    }

    bool opened = true;
    if (context.ui.openWindow)
        opened = context.ui.openWindow();
    else
        context.window = shownWindow; // no user interface attached: nothing was closed
    if (!opened) {
        showMessage("Error: Could not open window");
        return false;
    }
    return true;
}
