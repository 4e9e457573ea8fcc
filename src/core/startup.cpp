// Start-up in its fixed order. Each step runs under its own status window;
// a fatal step shows one message, releases what was built and gives up.
// The steps that need files but no display run on a worker thread, which
// the program starts before it opens the display; the thread that owns the
// windows shows the worker's status windows and messages meanwhile and
// then builds the window.
#include "core/startup.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <iterator>
#include <new>

#include "core/commands.h"
#include "core/remembered_state.h"
#include "core/shutdown.h"
#include "host/feedback.h"
#include "settings/game_settings.h"
#include "settings/installed_settings.h"
#include "settings/state_file.h"
#include "startup/installed_startup.h"
#include "ui/feedback_ui.h"
#include "ui/images.h"

namespace {

// Where each of the worker's pictures goes, in the order of
// windowImagePaths.
constexpr QPixmap WindowImages::*imageSlots[] = {
    &WindowImages::broken,       &WindowImages::remove,      &WindowImages::hide,
    &WindowImages::prefer,       &WindowImages::working,     &WindowImages::preferSmall,
    &WindowImages::workingSmall, &WindowImages::brokenSmall, &WindowImages::prefsSmall,
};
static_assert(std::size(imageSlots) == windowImageCount);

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

// Shows the worker's requests while this thread's event loop turns, until
// the worker has finished; its result. attach runs first, once.
bool serveWorker(StartUpChannel& channel, const std::function<void()>& attach,
                 const std::function<void(std::string_view bytes)>& toConsole,
                 const std::function<void()>& readyForWindow) {
    if (attach)
        attach();
    channel.beginServing();
    QEventLoop loop;
    auto drain = [&channel, &loop, &toConsole, &readyForWindow] {
        if (!channel.serveRequests(toConsole, readyForWindow))
            loop.quit();
    };
    const int wake = channel.wakeDescriptor();
    QSocketNotifier notifier(wake >= 0 ? wake : 0, QSocketNotifier::Read);
    QTimer poll; // without a pipe: look now and then
    if (wake >= 0) {
        QObject::connect(&notifier, &QSocketNotifier::activated, &loop, drain);
    } else {
        notifier.setEnabled(false);
        QObject::connect(&poll, &QTimer::timeout, &loop, drain);
        poll.start(2);
    }
    if (channel.serveRequests(toConsole, readyForWindow))
        loop.exec();
    return channel.endServing();
}

// The pixmaps of the decoded pictures, and the logo.
WindowImages windowImages(StartUpRun& run) {
    WindowImages images;
    for (std::size_t i = 0; i < windowImageCount; ++i)
        images.*(imageSlots[i]) = QPixmap::fromImage(pictureImage(run.pictures[i]));
    images.logo = loadPngImage("PROGDIR:images/xmame.png");
    run.logoMissing = images.logo.isNull();
    return images;
}

std::unique_ptr<MainWindow> makeWindow(const WindowShape& shape, WindowImages images,
                                       const AppContext& context, const StartArguments& arguments,
                                       std::function<void(const UiEvent&)> onEvent,
                                       OutputConsole* console) {
    return std::make_unique<MainWindow>(shape, std::move(images), context.installed, context.filter,
                                        arguments.autoLoadGamePrefs, std::move(onEvent), console);
}

// On the window thread while the worker reads the games: the window's
// widgets, from the shape the worker has passed on, hidden. Nothing of the
// record is read but the addresses of what the window shows later. Should
// it fail, the window steps make it again and tell. The work of the first
// paint is done ahead only while the worker still runs: after, it would
// only hold the window up.
void buildWindowEarly(StartUpRun& run, Program& program,
                      const std::function<void(const UiEvent&)>& onEvent) {
    if (QGuiApplication::primaryScreen() == nullptr)
        return;
    try {
        program.window = makeWindow(run.shape, windowImages(run), *run.context, run.arguments,
                                    onEvent, program.console.get());
        if (!run.channel.workerFinished())
            program.window->prepareFirstPaint();
    } catch (const std::bad_alloc&) {
        program.window.reset();
    }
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
        if (!program.window)
            images = windowImages(run);
        if (run.logoMissing)
            c.haveLogo = 0;
        // The window is filled in while the status window of the step is
        // on its way to the screen; it is waited for only after.
        setStatusPaintWait(false);
        underStatus("Opening GUI...", [&] {
            setStatusPaintWait(true);
            if (!program.window)
                program.window = makeWindow(windowShapeOf(c), std::move(images), c, arguments,
                                            std::move(onEvent), program.console.get());
            program.window->showRecord(c, arguments.width, arguments.height);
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

Program finishStartUp(StartUpRunPointer run, std::function<void(const UiEvent&)> onEvent) {
    Program program;
    if (!run->context) {
        showMessage("Error: Not enough memory");
        return program;
    }
    // Status windows shown for the worker go up without waiting for their
    // paint: this thread's event loop turns all the while.
    setStatusPaintWait(false);
    const bool ok = serveWorker(
        run->channel,
        [&] {
            program.console.reset(createOutputConsole());
            startWorker(*run);
        },
        [&program](std::string_view bytes) { appendConsoleOutput(program.console.get(), bytes); },
        [&] { buildWindowEarly(*run, program, onEvent); });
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
    return finishStartUp(newStartUpRun(arguments), std::move(onEvent));
}
