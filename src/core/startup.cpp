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
#include <deque>
#include <iterator>
#include <new>
#include <optional>

#include "app/start_record.h"
#include "core/shutdown.h"
#include "host/feedback.h"
#include "settings/window_sizes.h"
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

Program fail(Program program) {
    shutDown(program);
    return program;
}

using Pieces = std::deque<std::function<void()>>;

// How long a piece waits for a status window to be painted. A window
// manager maps a window in a few milliseconds; one that takes longer is
// busy, and holding the window's work back for it would only make the
// program later.
constexpr int statusPaintPatienceMs = 20;

// Shows the worker's requests while this thread's event loop turns, until
// the worker has finished; its result. attach runs first, once. Once the
// worker is ready for the window, the pieces of work that readyForWindow
// gives run one by one between the requests, each only when the status
// windows just shown are on the screen, so that none is held up for longer
// than a piece takes. Pieces left when the worker ends are dropped, as are
// those after one that runs out of memory.
bool serveWorker(StartUpChannel& channel, const std::function<void()>& attach,
                 const std::function<void(std::string_view bytes)>& toConsole,
                 const std::function<Pieces()>& readyForWindow) {
    if (attach)
        attach();
    channel.beginServing();
    QEventLoop loop;
    Pieces pieces;
    QTimer spare;
    spare.setSingleShot(true);
    const std::function<void()> ready = [&] {
        pieces = readyForWindow();
        spare.start(0);
    };
    auto drain = [&] {
        const bool serving = channel.serveRequests(toConsole, ready);
        if (!serving)
            loop.quit();
        return serving;
    };
    QObject::connect(&spare, &QTimer::timeout, &loop, [&] {
        if (!drain() || pieces.empty())
            return;
        if (statusWindowsAwaitPaint(statusPaintPatienceMs)) {
            spare.start(1);
            return;
        }
        const std::function<void()> piece = std::move(pieces.front());
        pieces.pop_front();
        try {
            piece();
        } catch (const std::bad_alloc&) {
            pieces.clear();
        }
        if (!pieces.empty())
            spare.start(0);
    });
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
    if (channel.serveRequests(toConsole, ready))
        loop.exec();
    return channel.endServing();
}

// What the window thread makes ahead while it serves the worker, besides
// the window itself.
struct WindowAhead {
    std::optional<WindowImages> images;
    bool logoMissing = false;
};

// The pixmaps of the decoded pictures, and the logo.
WindowImages windowImages(const StartUpRun& run, WindowAhead& ahead) {
    WindowImages images;
    for (std::size_t i = 0; i < windowImageCount; ++i)
        images.*(imageSlots[i]) = QPixmap::fromImage(pictureImage(run.pictures[i]));
    images.logo = loadPngImage("PROGDIR:images/xmame.png");
    ahead.logoMissing = images.logo.isNull();
    return images;
}

std::unique_ptr<MainWindow> makeWindow(const WindowShape& shape, WindowImages images,
                                       const StartArguments& arguments,
                                       std::function<void(const UiEvent&)> onEvent,
                                       OutputConsole* console) {
    return std::make_unique<MainWindow>(shape, std::move(images), arguments.autoLoadGamePrefs,
                                        std::move(onEvent), console);
}

// The window made on the window thread while the worker reads the games,
// in pieces: the pictures, the widgets from the shape the worker has
// passed on, the work of the first paint; hidden. The
// worker is still writing the record, so the window is given nothing of
// it: the record comes to this thread whole once the worker has ended
// (finishStartUp), and showRecord gives the window its part. What is not
// made ahead, the window steps make, and tell when they cannot.
Pieces windowPieces(StartUpRun& run, Program& program, WindowAhead& ahead,
                    const std::function<void(const UiEvent&)>& onEvent) {
    if (QGuiApplication::primaryScreen() == nullptr)
        return {};
    return {
        [&] { ahead.images = windowImages(run, ahead); },
        [&] {
            // Taken out first: should the window fail, the window steps
            // load the pictures again.
            WindowImages images = std::move(*ahead.images);
            ahead.images.reset();
            program.window = makeWindow(run.shape, std::move(images), run.arguments, onEvent,
                                        program.console.get());
        },
        // Once the worker is done it would only hold the window up.
        [&] {
            if (!run.channel.workerFinished())
                program.window->prepareFirstPaint();
        },
    };
}

// Steps 11 to 15, on the window thread once the data steps are done.
Program runWindowSteps(StartUpRun& run, WindowAhead& ahead, Program program,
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
            images = ahead.images ? std::move(*ahead.images) : windowImages(run, ahead);
        if (ahead.logoMissing)
            c.haveLogo = 0;
        // The window is filled in while the status window of the step is
        // on its way to the screen; it is waited for only after.
        setStatusPaintWait(false);
        underStatus("Opening GUI...", [&] {
            setStatusPaintWait(true);
            if (!program.window)
                program.window = makeWindow(windowShapeOf(c), std::move(images), arguments,
                                            std::move(onEvent), program.console.get());
            // Without a size given, the first window is made for the screen
            // it opens on; one remembered from the last run takes its place
            // below.
            PixelSize size{arguments.width, arguments.height};
            if (!arguments.sizeGiven) {
                const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
                size = firstWindowSize({free.width(), free.height()});
            }
            program.window->showRecord(c, size.width, size.height);
            c.screen = program.window.get();
            showStartRecord(c, arguments.sizeGiven);
            waitForStatusPaint();
            return true;
        });
        if (program.window == nullptr || c.screen != program.window.get())
            return fail(std::move(program)); // a quit came first
        if (!c.screen->openWindow()) {
            showMessage("Error: Could not open window");
            return fail(std::move(program));
        }
        afterWindowOpened(c, arguments.autoLoadGamePrefs);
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
    WindowAhead ahead;
    const bool ok = serveWorker(
        run->channel,
        [&] {
            program.console.reset(createOutputConsole());
            startWorker(*run);
        },
        [&program](std::string_view bytes) { appendConsoleOutput(program.console.get(), bytes); },
        [&] { return windowPieces(*run, program, ahead, onEvent); });
    setStatusPaintWait(true);
    if (run->worker.joinable())
        run->worker.join();
    program.context = std::move(run->context);
    // Until the window is there, the console is the screen.
    program.consoleScreen = std::make_unique<ConsoleScreen>();
    program.consoleScreen->console = program.console.get();
    program.context->screen = program.consoleScreen.get();
    // A quit that came while the data steps ran ends the program here:
    // nothing has been changed that would need saving.
    if (!ok || quitRequested()) {
        // Without a thread for the data steps nothing has told why.
        if (run->workerMissing)
            showMessage("Error: Not enough memory");
        return fail(std::move(program));
    }
    return runWindowSteps(*run, ahead, std::move(program), std::move(onEvent));
}

Program startUp(const StartArguments& arguments, std::function<void(const UiEvent&)> onEvent) {
    // The worker starts once this thread serves it: every status window is
    // shown.
    return finishStartUp(newStartUpRun(arguments), std::move(onEvent));
}
