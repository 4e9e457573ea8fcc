// The data steps in their fixed order, each under its own status window; a
// fatal step shows one message and gives up.
#include "startup/data_steps.h"

#include <malloc.h>

#include <new>

#include "catalogue/gamelist_file.h"
#include "catalogue/rom_scan.h"
#include "catalogue/romlists_file.h"
#include "catalogue/row_filter.h"
#include "host/feedback.h"
#include "host/files.h"
#include "host/thread_start.h"
#include "settings/emulator.h"
#include "settings/number_format.h"
#include "settings/rc_file.h"

namespace {

// Step 5: the emulator as the entry found it, or looked for now.
bool findExecutables(AppContext& context, const std::shared_ptr<FoundEmulator>& early) {
    FoundEmulator found = early ? std::move(*early) : findEmulator(context.installed.programChoice);
    context.emulator = found.emulator;
    return found.emulator->start(context, found);
}

void loadCatalogue(AppContext& context) {
    if (!readGameList(context.catalogue))
        showMessage("Error while loading gamelist");
}

// Only an empty ROM list after the scan stops start-up.
bool scanRoms(AppContext& context, RomDirectoryAhead& ahead) {
    const Emulator& emulator = *context.emulator;
    const std::optional<RomScanSource> source = emulator.romScanSource(context);
    if (!source)
        return false;
    scanRomFolders(context.romSets, context.catalogue, context.categories[ListAvailable], *source,
                   &ahead);
    if (context.categories[ListAvailable].empty()) {
        showMessage("Error: No ROMs found in MAME:roms", emulator.noRomsDetails(context));
        return false;
    }
    context.categories.view = ViewAvailable;
    return true;
}

// Step 6 without the display: the button and list pictures decoded into
// memory (the chooser's labels came with the executables). The pixmaps are
// made from them with the window.
bool decodeImages(StartUpRun& run) {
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
        setStartValues(c, arguments.screenshotWidth, arguments.screenshotHeight,
                       arguments.screenshotSizeGiven);
        c.installed.programChoice = arguments.mameProgram;
        return true;
    });
    // The console is made by the window thread as it starts serving.
    underStatus("Opening libraries...", [] { return true; });
    underStatus("Loading prefs...", [&] {
        readRcFile(c, c.globalRc, "MAME:xmamerc");
        return true;
    });
    if (!underStatus("Checking for executables...",
                     [&] { return findExecutables(c, arguments.emulator); }))
        return false;
    if (!underStatus("Loading images...", [&] { return decodeImages(run); }))
        return false;
    // Nothing later changes what the window is made of: it is built while
    // the games are read.
    run.shape = windowShapeOf(c);
    run.channel.readyForWindow();
    if (c.emulator->gameListWanted(c)) {
        // The listing shows its status window and its output while it
        // runs: not before the display is open.
        run.channel.waitUntilServed();
        c.emulator->makeGameList(c);
    }
    // Opened by beginStartUp already, unless the run began without it.
    if (!run.roms.listing)
        run.roms = c.emulator->openRomsAhead(c.installed, ReadersAhead::One);
    underStatus("Loading game list...", [&] {
        loadCatalogue(c);
        return true;
    });
    if (!underStatus("Searching for available ROM's...", [&] { return scanRoms(c, run.roms); }))
        return false;
    return underStatus("Loading ROM lists...", [&] {
        readRomLists(c.categories, c.romSets);
        // The filter's texts of every game come after the window's first
        // frame (runMainFunction).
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
    // The steps' working buffers (the sort's keys, the scan's lookups) are
    // released by now but kept in this thread's heap (M_MMAP_THRESHOLD), in
    // pages no other thread would reuse: about 1.5 MB at 45,000 games,
    // handed back to the system before the window is built.
    malloc_trim(0);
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
    // worker's way). One thread: a second one, reading the other half,
    // took the processors the library's loading and the display want, and
    // the window came later for it.
    if (arguments.emulator)
        run->roms = arguments.emulator->emulator->openRomsAhead(arguments.emulator->installed,
                                                                ReadersAhead::One);
    startWorker(*run);
    return run;
}

bool loadGameData(AppContext& context, const std::shared_ptr<FoundEmulator>& found) {
    if (!findExecutables(context, found))
        return false;
    if (context.emulator->gameListWanted(context))
        context.emulator->makeGameList(context);
    RomDirectoryAhead roms = context.emulator->openRomsAhead(context.installed, ReadersAhead::Two);
    loadCatalogue(context);
    if (!scanRoms(context, roms))
        return false;
    readRomLists(context.categories, context.romSets);
    return true;
}

bool readGamesAgain(AppContext& context) {
    for (RowList& list : context.categories.lists)
        list.rows.clear();
    context.categories.selections = {};
    context.categories.selected = nullptr;
    context.categories.view = ViewAvailable;
    context.filter = RowFilter{};
    clearGameList(context.romSets);
    RomDirectoryAhead none;
    if (!scanRoms(context, none))
        return false;
    readRomLists(context.categories, context.romSets);
    return true;
}
