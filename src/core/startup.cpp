// Start-up in its fixed order. Each step runs under its own status window;
// a fatal step shows one message, releases what was built and gives up.
// The steps that need files but no display run on a worker thread, which
// the program starts before it opens the display; the thread that owns the
// windows shows the worker's status windows and messages meanwhile and
// then builds the window.
#include "core/startup.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <iterator>
#include <new>
#include <optional>
#include <thread>

#include "catalogue/gamelist_file.h"
#include "catalogue/rom_scan.h"
#include "catalogue/romlists_file.h"
#include "core/commands.h"
#include "core/gamelist_creation.h"
#include "core/installed_startup.h"
#include "core/remembered_state.h"
#include "core/shutdown.h"
#include "core/startup_channel.h"
#include "host/feedback.h"
#include "host/files.h"
#include "settings/game_settings.h"
#include "settings/installed_settings.h"
#include "settings/number_format.h"
#include "settings/rc_file.h"
#include "ui/feedback_ui.h"
#include "ui/images.h"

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

// Only an empty ROM list after the scan stops start-up.
bool scanRoms(AppContext& context) {
    if (context.installed.active)
        return scanInstalledRoms(context);
    scanRomDirectory(context.romSets, context.catalogue, context.categories[ListAvailable],
                     "MAME:roms");
    if (context.categories[ListAvailable].empty()) {
        showMessage("Error: No ROMs found in MAME:roms");
        return false;
    }
    context.categories.view = ViewAvailable;
    return true;
}

struct ImageFile {
    QPixmap WindowImages::*image;
    const char* path;
};
// The nine images in the order they are loaded: five buttons, four list
// marks.
constexpr ImageFile imageFiles[] = {
    {&WindowImages::broken, "PROGDIR:images/broken.iff"},
    {&WindowImages::remove, "PROGDIR:images/delete.iff"},
    {&WindowImages::hide, "PROGDIR:images/hide.iff"},
    {&WindowImages::prefer, "PROGDIR:images/prefer.iff"},
    {&WindowImages::working, "PROGDIR:images/working.iff"},
    {&WindowImages::preferSmall, "PROGDIR:images/prefer_small.iff"},
    {&WindowImages::workingSmall, "PROGDIR:images/working_small.iff"},
    {&WindowImages::brokenSmall, "PROGDIR:images/broken_small.iff"},
    {&WindowImages::prefsSmall, "PROGDIR:images/prefs_small.iff"},
};
constexpr std::size_t buttonImageCount = 5;

// The worker's screen: output of the listing goes to the console through
// the window thread; there is nothing else to show yet.
struct WorkerScreen : ScreenPort {
    StartUpChannel* channel = nullptr;
    void consoleOutput(std::string_view bytes) override { channel->consoleOutput(bytes); }
};

} // namespace

// A start-up under way: the record, the pictures the worker decoded (the
// pixmaps are made on the window thread), and the worker with its channel.
struct StartUpRun {
    StartArguments arguments;
    std::unique_ptr<AppContext> context;
    QImage pictures[std::size(imageFiles)];
    StartUpChannel channel;
    WorkerScreen screen;
    std::thread worker;
    bool started = false;
};

namespace {

// Step 6 without the display: the labels, and the button and list
// pictures decoded into memory (by the program's own decoder, no Qt
// machinery but QImage). The pixmaps are made from them with the window.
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
    for (std::size_t i = 0; i < std::size(imageFiles); ++i) {
        run.pictures[i] = readIffPicture(imageFiles[i].path);
        if (run.pictures[i].isNull()) {
            showMessage(i < buttonImageCount ? "Error: Could not load button image"
                                             : "Error: Could not load image");
            return false;
        }
    }
    // The logo (no message when it is missing) is read with the window:
    // Qt's reader of picture formats may not be used while the display's
    // thread is still making the application object.
    return true;
}

// Runs one step under its status window; the window is gone before the
// next step's opens, and before a failure is released.
template <typename Step> bool underStatus(const char* text, Step step) {
    StatusWindow status(text);
    const bool ok = step();
    status.close();
    return ok;
}

Program fail(Program program) {
    shutDown(program);
    return program;
}

// Steps 2 to 10, on the worker thread: everything that needs files but no
// display. False after a fatal step has shown its message.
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
    if (gameListWanted(c)) {
        // The listing shows its status window and its output while it
        // runs: not before the display is open.
        run.channel.waitUntilServed();
        makeGameList(c);
    }
    underStatus("Loading game list...", [&] {
        loadCatalogue(c);
        return true;
    });
    if (!underStatus("Searching for available ROM's...", [&] { return scanRoms(c); }))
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

void startWorker(StartUpRun& run) {
    if (run.started)
        return;
    run.started = true;
    run.worker = std::thread([&run] { runWorker(run); });
}

StartUpRunPointer newRun(const StartArguments& arguments) {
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

// Steps 11 to 15, on the window thread once the data steps are done.
Program runWindowSteps(StartUpRun& run, Program program,
                       std::function<void(const UiEvent&)> onEvent) {
    AppContext& c = *program.context;
    const StartArguments& arguments = run.arguments;
    try {
        if (QGuiApplication::primaryScreen() == nullptr) {
            showMessage("Error: Could not lock screen");
            return fail(std::move(program));
        }
        WindowImages images;
        for (std::size_t i = 0; i < std::size(imageFiles); ++i)
            images.*(imageFiles[i].image) = QPixmap::fromImage(run.pictures[i]);
        images.logo = loadPngImage("PROGDIR:images/xmame.png");
        if (images.logo.isNull())
            c.haveLogo = 0;
        // The window is built while the status window of the step is on
        // its way to the screen; it is waited for only after.
        setStatusPaintWait(false);
        underStatus("Opening GUI...", [&] {
            setStatusPaintWait(true);
            program.window = std::make_unique<MainWindow>(
                c, std::move(images), arguments.width, arguments.height,
                arguments.autoLoadGamePrefs, std::move(onEvent), program.console.get());
            c.screen = program.window.get();
            if (c.installed.active)
                showInstalledMameGadgets(c);
            // The list starts with its first row selected, unless the
            // last run left another view, game or filter.
            c.categories.selections[ViewAvailable] = c.categories[ListAvailable].first();
            c.categories.selected = c.categories.selections[ViewAvailable];
            restoreState(c, readStateFile(stateFilePath()), arguments.sizeGiven);
            attachCurrentList(c);
            c.screen->setGadgetText(GidDescription, c.categories.selected
                                                        ? c.categories.selected->entry->description
                                                        : std::string_view());
            waitForStatusPaint();
            return true;
        });
        if (!c.screen->openWindow()) {
            showMessage("Error: Could not open window");
            return fail(std::move(program));
        }
        if (c.mameSlot == 0 && !c.installed.active)
            c.screen->setMenuItemEnabled(MenuCreateGameList, false);
        if (arguments.autoLoadGamePrefs && c.categories.selected != nullptr)
            loadGameSettings(c, c.categories.selected->entry->name);
    } catch (const std::bad_alloc&) {
        showMessage("Error: Not enough memory");
        return fail(std::move(program));
    }
    return program;
}

} // namespace

void StartUpRunDeleter::operator()(StartUpRun* run) const {
    if (run->worker.joinable())
        run->worker.join();
    delete run;
}

bool loadGameData(AppContext& context) {
    if (!findExecutables(context))
        return false;
    if (gameListWanted(context))
        makeGameList(context);
    loadCatalogue(context);
    if (!scanRoms(context))
        return false;
    readRomLists(context.categories, context.romSets);
    return true;
}

StartUpRunPointer beginStartUp(const StartArguments& arguments) {
    StartUpRunPointer run = newRun(arguments);
    if (run->context)
        startWorker(*run);
    return run;
}

Program finishStartUp(StartUpRunPointer run, std::function<void(const UiEvent&)> onEvent) {
    Program program;
    if (!run->context) {
        showMessage("Error: Not enough memory");
        return program;
    }
    // Status windows shown for the worker go up without waiting for their
    // paint: this thread's event loop turns all the while.
    setStatusPaintWait(false);
    const bool ok = run->channel.serve(
        [&] {
            program.console.reset(createOutputConsole());
            startWorker(*run);
        },
        [&program](std::string_view bytes) { appendConsoleOutput(program.console.get(), bytes); });
    setStatusPaintWait(true);
    run->worker.join();
    program.context = std::move(run->context);
    // Until the window is there, the console is the screen.
    program.consoleScreen = std::make_unique<ConsoleScreen>();
    program.consoleScreen->console = program.console.get();
    program.context->screen = program.consoleScreen.get();
    if (!ok)
        return fail(std::move(program));
    return runWindowSteps(*run, std::move(program), std::move(onEvent));
}

Program startUp(const StartArguments& arguments, std::function<void(const UiEvent&)> onEvent) {
    // The worker starts once this thread serves it: every status window is
    // shown.
    return finishStartUp(newRun(arguments), std::move(onEvent));
}
