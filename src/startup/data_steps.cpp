// The data steps in their fixed order, each under its own status window; a
// fatal step shows one message and gives up.
#include "startup/data_steps.h"

#include <new>

#include "catalogue/gamelist_file.h"
#include "catalogue/rom_scan.h"
#include "catalogue/romlists_file.h"
#include "host/feedback.h"
#include "host/files.h"
#include "host/thread_start.h"
#include "settings/game_settings.h"
#include "settings/installed_settings.h"
#include "settings/number_format.h"
#include "settings/rc_file.h"
#include "startup/gamelist_creation.h"
#include "startup/installed_startup.h"

namespace {

struct Executable {
    const char* path;
    const char* label;
    std::uint8_t AppContext::*slot;
    ExecutableKind kind;
};
constexpr Executable executables[] = {
    {"MAME:xMAME.SDL", "MAME", &AppContext::mameSlot, ExecutableMame},
    {"MAME:xNeoMAME.SDL", "NeoMAME", &AppContext::neoMameSlot, ExecutableNeoMame},
    {"MAME:xCpMAME.SDL", "CpMAME", &AppContext::cpMameSlot, ExecutableCpMame},
};

// Step 5: slots are 1-based positions among the executables found.
bool findExecutables(AppContext& context) {
    std::uint8_t counter = 1;
    for (const Executable& e : executables) {
        if (!canOpenForReading(e.path))
            continue;
        context.*(e.slot) = counter++;
        if (context.selectedExecutable == ExecutableNone)
            context.selectedExecutable = e.kind;
    }
    // None of them: the MAME the user has installed.
    if (counter == 1)
        return startInstalledMame(context);
    return true;
}

// Step 7: a gamelist is made only when none of the three places has one
// (on the installed MAME: when it is missing or older than the program).
bool gameListWanted(const AppContext& context) {
    if (context.installed.active)
        return mameGameListOutdated(context);
    if (context.mameSlot == 0)
        return false;
    for (const char* path : {"PROGDIR:gamelist", "MAME:gamelist", "gamelist"}) {
        if (canOpenForReading(path))
            return false;
    }
    return true;
}

void loadCatalogue(AppContext& context) {
    if (!readGameList(context.catalogue))
        showMessage("Error while loading gamelist");
}

// The ROM directory is read while the game list loads.
RomDirectoryAhead openRomsAhead(const AppContext& context) {
    return context.installed.active ? RomDirectoryAhead{} : openRomDirectoryAhead("MAME:roms");
}

// Only an empty ROM list after the scan stops start-up.
bool scanRoms(AppContext& context, RomDirectoryAhead& ahead) {
    if (context.installed.active)
        return scanInstalledRoms(context);
    scanRomDirectory(context.romSets, context.catalogue, context.categories[ListAvailable],
                     "MAME:roms", &ahead);
    if (context.categories[ListAvailable].empty()) {
        showMessage("Error: No ROMs found in MAME:roms");
        return false;
    }
    context.categories.view = ViewAvailable;
    return true;
}

// Step 6 without the display: the labels, and the button and list
// pictures decoded into memory. The pixmaps are made from them with the
// window.
bool decodeImages(StartUpRun& run) {
    AppContext& context = *run.context;
    int found = 0;
    for (const Executable& e : executables) {
        if (context.*(e.slot) != 0)
            ++found;
    }
    if (found >= 2) {
        for (const Executable& e : executables) {
            if (context.*(e.slot) != 0)
                context.executableLabels.emplace_back(e.label);
        }
    }
    for (std::size_t i = 0; i < windowImageCount; ++i) {
        run.pictures[i] = readIffPicture(windowImagePaths[i]);
        if (run.pictures[i].isNull()) {
            showMessage(i < buttonImageCount ? "Error: Could not load button image"
                                             : "Error: Could not load image");
            return false;
        }
    }
    // The logo (no message when it is missing) is read with the window, by
    // Qt's reader of picture formats.
    return true;
}

// Steps 2 to 10: everything that needs files but no display. False after
// a fatal step has shown its message.
bool runDataSteps(StartUpRun& run) {
    AppContext& c = *run.context;
    const StartArguments& arguments = run.arguments;
    underStatus("Starting...", [&] {
        setStartValues(c, arguments.screenshotWidth, arguments.screenshotHeight);
        if (arguments.installed)
            c.installed = std::move(*arguments.installed);
        c.installed.programChoice = arguments.mameProgram;
        return true;
    });
    // The console is made by the window thread as it starts serving.
    underStatus("Opening libraries...", [] { return true; });
    underStatus("Loading prefs...", [&] {
        readRcFile(c, c.globalRc, "MAME:xmamerc");
        return true;
    });
    if (!underStatus("Checking for executables...", [&] { return findExecutables(c); }))
        return false;
    if (!underStatus("Loading images...", [&] { return decodeImages(run); }))
        return false;
    // Nothing later changes what the window is made of: it is built while
    // the games are read.
    run.shape = windowShapeOf(c);
    run.channel.readyForWindow();
    if (gameListWanted(c)) {
        // The listing shows its status window and its output while it
        // runs: not before the display is open.
        run.channel.waitUntilServed();
        makeGameList(c);
    }
    // Opened by beginStartUp already, unless the run began without it.
    if (!run.roms.listing)
        run.roms = openRomsAhead(c);
    underStatus("Loading game list...", [&] {
        loadCatalogue(c);
        return true;
    });
    if (!underStatus("Searching for available ROM's...", [&] { return scanRoms(c, run.roms); }))
        return false;
    return underStatus("Loading ROM lists...", [&] {
        readRomLists(c.categories, c.romSets);
        // Out of memory here is told in the formatter's words, not in the
        // "Not enough memory" of the other steps.
        try {
            c.options.scaleXText = formatScale(c.options.scaleX);
            c.options.scaleYText = formatScale(c.options.scaleY);
        } catch (const std::bad_alloc&) {
            showMessage("Error: Out of memory!");
            return false;
        }
        return true;
    });
}

void runWorker(StartUpRun& run) {
    setThreadFeedbackSink(&run.channel.workerSink());
    bool ok = false;
    try {
        ok = runDataSteps(run);
    } catch (const std::bad_alloc&) {
        showMessage("Error: Not enough memory");
    }
    setThreadFeedbackSink(nullptr);
    run.channel.finish(ok);
}

} // namespace

void StartUpRunDeleter::operator()(StartUpRun* run) const {
    if (run->worker.joinable())
        run->worker.join();
    delete run;
}

StartUpRunPointer newStartUpRun(const StartArguments& arguments) {
    StartUpRunPointer run(new StartUpRun);
    run->arguments = arguments;
    try {
        run->context = std::make_unique<AppContext>();
    } catch (const std::bad_alloc&) {
        return run; // told on the window thread
    }
    run->screen.channel = &run->channel;
    run->context->screen = &run->screen;
    return run;
}

void startWorker(StartUpRun& run) {
    if (run.started)
        return;
    run.started = true;
    // Without a worker no step runs; the window thread tells it once it
    // serves the run, which ends at once.
    if (!startThread([&run] { run.worker = std::thread([&run] { runWorker(run); }); })) {
        run.workerMissing = true;
        run.channel.finish(false);
    }
}

StartUpRunPointer beginStartUp(const StartArguments& arguments) {
    StartUpRunPointer run = newStartUpRun(arguments);
    if (!run->context)
        return run;
    // The directory's reader thread starts here, before the window library
    // is loaded: a thread made while the dynamic loader loads a library
    // waits for the loader's lock (3 to 7 ms at full scale, on the
    // worker's way). Without the specified executables (the entry has
    // then prepared the installed MAME) the scan reads other directories.
    if (!arguments.installed)
        run->roms = openRomDirectoryAhead("MAME:roms");
    startWorker(*run);
    return run;
}

bool loadGameData(AppContext& context) {
    if (!findExecutables(context))
        return false;
    if (gameListWanted(context))
        makeGameList(context);
    RomDirectoryAhead roms = openRomsAhead(context);
    loadCatalogue(context);
    if (!scanRoms(context, roms))
        return false;
    readRomLists(context.categories, context.romSets);
    return true;
}
