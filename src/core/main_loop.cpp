// The main function over Qt's event loop: each window event is queued and
// drained in order; the quit flag is looked at only once nothing is pending.
#include "core/main_loop.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <cstdio>
#include <string>

#include "catalogue/romlists_file.h"
#include "core/commands.h"
#include "core/first_frame_probe.h"
#include "core/quit_signals.h"
#include "core/remembered_state.h"
#include "core/shutdown.h"
#include "ui/pending_input.h"

namespace {

void scheduleDrain(CommandLoop& loop);

// Input already queued behind a quit command is still handled: the end is
// decided one turn of the event loop later, when nothing is pending.
void checkEnd(CommandLoop& loop) {
    if (!loop.aborted && loop.quitRequested && loop.pending.empty()) {
        // Pending input counts too when the display holds it and no widget
        // has reported it yet: a click right behind Quit.
        deliverPendingInput();
    }
    if (loop.aborted || (loop.quitRequested && loop.pending.empty())) {
        QCoreApplication::exit(0);
    } else if (!loop.pending.empty()) {
        scheduleDrain(loop);
    }
}

void scheduleDrain(CommandLoop& loop) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&loop] {
            if (drainEvents(loop)) {
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [&loop] { checkEnd(loop); },
                    Qt::QueuedConnection);
            }
        },
        Qt::QueuedConnection);
}

} // namespace

void runMainFunction(const StartArguments& arguments, const std::function<void()>& onRunning,
                     StartUpRunPointer early) {
    installFirstFrameProbeIfAsked();

    CommandLoop loop;
    loop.autoLoadGamePrefs = arguments.autoLoadGamePrefs;
    // A quit signal is one more close request in the queue: handled in
    // its turn, after start-up if it comes during it.
    installQuitSignals([&loop] {
        postEvent(loop, UiEvent{EventClass::CloseWindow, 0});
        scheduleDrain(loop);
    });
    auto onEvent = [&loop](const UiEvent& event) {
        postEvent(loop, event);
        if (event.eventClass != EventClass::TextTyped)
            scheduleDrain(loop);
    };
    Program program =
        early ? finishStartUp(std::move(early), onEvent) : startUp(arguments, onEvent);
    if (!program.context)
        return;
    loop.context = std::move(program.context);
    AppContext& c = *loop.context;
    if (c.categories.selected != nullptr) {
        loop.presented = c.categories.selected->entry;
        c.screen->showScreenshot(c.categories.selected->entry->name);
    }
    if (!loop.pending.empty())
        scheduleDrain(loop);
    if (onRunning)
        QMetaObject::invokeMethod(QCoreApplication::instance(), onRunning, Qt::QueuedConnection);

    QCoreApplication::exec();

    finishRun(loop);
    program.context = std::move(loop.context);
    shutDown(program);
}

void finishRun(CommandLoop& loop) {
    if (loop.aborted || !loop.context)
        return;
    AppContext& c = *loop.context;
    writeRomLists(c.categories);
    // Not being able to remember the window is no reason to bother the
    // user on the way out; the next start then takes the defaults.
    writeStateFile(stateFilePath(), rememberState(c));
}

int runListing(std::string_view view, const std::optional<std::string>& mameProgram) {
    int index = -1;
    for (int number = 0; number < ViewCount; ++number) {
        if (view == viewWords[number])
            index = number;
    }
    if (index < 0) {
        std::fprintf(stderr, "Unknown view: %.*s\n", static_cast<int>(view.size()), view.data());
        return 2;
    }
    auto context = std::make_unique<AppContext>();
    setStartValues(*context, 200, 100);
    context->installed.programChoice = mameProgram;
    if (!loadGameData(*context))
        return 1;
    // Written 64 KB at a time: the whole listing in one text would be
    // megabytes of fresh memory (page faults) for nothing.
    std::string out;
    constexpr std::size_t chunk = 64 * 1024;
    out.reserve(chunk + 1024);
    const RowList& list = context->categories[listOfView(index)];
    // Each row's game and its two texts lie elsewhere in memory: fetched a
    // few rows ahead, so that the copies do not wait for them one by one.
    constexpr std::size_t ahead = 8;
    const auto& rows = list.rows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i + 2 * ahead < rows.size())
            __builtin_prefetch(rows[i + 2 * ahead]->entry);
        if (i + ahead < rows.size()) {
            const GameEntry* next = rows[i + ahead]->entry;
            __builtin_prefetch(next->name.data());
            __builtin_prefetch(next->description.data());
        }
        const GameEntry& entry = *rows[i]->entry;
        out.append(entry.name);
        out.push_back('\t');
        out.append(entry.description);
        out.push_back('\n');
        if (out.size() >= chunk) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    // The process ends next, and the system takes the record's memory back
    // at once; released row by row and entry by entry it costs about 5 ms
    // at full scale (45,000 sets), a tenth of the data steps. The record
    // has no window or console to close, and it stays reachable, so leak
    // checkers do not count it.
    static AppContext* const keptUntilExit = context.release();
    (void)keptUntilExit;
    return 0;
}
