// The main function over Qt's event loop: each window event is queued and
// drained in order; the quit flag is looked at only once nothing is pending.
#include "core/main_loop.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <new>
#include <string>
#include <thread>

#include "app/audit.h"
#include "app/commands.h"
#include "app/facts.h"
#include "app/later_answer.h"
#include "app/run_end.h"
#include "catalogue/filter_look_ahead.h"
#include "catalogue/row_filter.h"
#include "core/after_first_frame.h"
#include "core/background_audit.h"
#include "core/background_facts.h"
#include "core/first_frame_probe.h"
#include "core/quit_signals.h"
#include "core/shutdown.h"
#include "host/instance_lock.h"
#include "host/thread_start.h"
#include "settings/emulator.h"
#include "ui/feedback_ui.h"
#include "ui/pending_input.h"

namespace {

void scheduleDrain(CommandLoop& loop);

bool isQuitEvent(const UiEvent& event) {
    return event.eventClass == EventClass::CloseWindow ||
           (event.eventClass == EventClass::GadgetUp && event.number == GidQuit) ||
           (event.eventClass == EventClass::MenuPick && event.number == MenuQuit);
}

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

// The emulator's later answer, taken between commands: a command still
// running (a launch turns the event loop while the emulator plays) is let
// finish first.
void takeLaterAnswerInTurn(CommandLoop& loop, QObject& receiver, std::unique_ptr<FactsJob>& facts) {
    if (loop.draining) {
        QTimer::singleShot(20, &receiver, [&loop, &receiver, &facts] {
            takeLaterAnswerInTurn(loop, receiver, facts);
        });
        return;
    }
    if (takeLaterEmulatorAnswer(loop))
        followBackgroundFacts(loop, facts);
    checkEnd(loop);
}

// The filter's look-ahead (catalogue/filter_look_ahead.h) runs from a
// zero timer of the event loop's run (runMainFunction): once it has fired,
// Qt fires it again only when no input and no posted event is waiting, so
// the list is painted first and a key waits at most one step.
QTimer* lookAheadTimer = nullptr;

// About a millisecond of the look-ahead; false when nothing is left to do
// now: it is done, or a command runs or an event waits (the events drained,
// the timer is started again).
bool lookAheadStep(CommandLoop& loop) {
    if (!loop.context || loop.draining || !loop.pending.empty())
        return false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
    do {
        if (advanceLookAhead(loop.context->filter, 256))
            return false;
    } while (std::chrono::steady_clock::now() < end);
    return true;
}

void followLookAhead(CommandLoop& loop) {
    if (lookAheadTimer != nullptr && loop.context && lookAheadPending(loop.context->filter))
        lookAheadTimer->start();
}

void scheduleDrain(CommandLoop& loop) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&loop] {
            if (drainEvents(loop)) {
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [&loop] { checkEnd(loop); },
                    Qt::QueuedConnection);
                return;
            }
            followLookAhead(loop);
        },
        Qt::QueuedConnection);
}

// The filter's texts of every game, so that the first letter typed does
// not wait for 45,000 of them: a few milliseconds, made once the window's
// first frame is out rather than by the data steps before it. A filter
// remembered from the last run has made them already; a command running
// now may be using them, and the first letter then makes what it needs.
void makeFilterTexts(CommandLoop& loop) {
    if (!loop.context || loop.draining || !loop.context->filter.texts.empty())
        return;
    try {
        prepareFilterTexts(loop.context->filter, loop.context->romSets);
    } catch (const std::bad_alloc&) {
        // As a letter typed would: it makes the texts it lacks.
    }
}

// A window that has not painted by then is not going to be soon: the
// background work begins all the same.
constexpr int afterFirstFrameLatestMs = 1000;

} // namespace

void runMainFunction(const StartArguments& arguments, const std::function<void()>& onRunning,
                     StartUpRunPointer early) {
    AfterFirstFrame afterFirstFrame(afterFirstFrameLatestMs);
    installFirstFrameProbeIfAsked();

    CommandLoop loop;
    loop.autoLoadGamePrefs = arguments.autoLoadGamePrefs;
    // A quit signal is one more close request in the queue: handled in
    // its turn, after start-up if it comes during it.
    // The quit itself (requestQuit) is asked for by the handler already:
    // every child waited for stops, and start-up gives up at its next step.
    // A requester open now is closed: nobody may be there to answer it.
    installQuitSignals([&loop] {
        closeOpenRequesters();
        postEvent(loop, UiEvent{EventClass::CloseWindow, 0});
        scheduleDrain(loop);
    });
    // A second start on this MAME directory asks for the window.
    const int raise = raiseRequestDescriptor();
    QSocketNotifier raiseRequests(raise >= 0 ? raise : 0, QSocketNotifier::Read);
    raiseRequests.setEnabled(raise >= 0);
    QObject::connect(&raiseRequests, &QSocketNotifier::activated, &raiseRequests, [&loop] {
        while (takeRaiseRequest()) {
        }
        if (loop.context)
            loop.context->screen->raiseWindow();
    });
    auto onEvent = [&loop](const UiEvent& event) {
        // Quit while a command waits for a child (the listing) stops it.
        if (loop.draining && isQuitEvent(event))
            requestQuit(false);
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
        showScreenshotOf(c, c.categories.selected->entry->name());
    }
    if (!loop.pending.empty())
        scheduleDrain(loop);
    if (onRunning)
        QMetaObject::invokeMethod(QCoreApplication::instance(), onRunning, Qt::QueuedConnection);

    // The emulator's later answer is asked for and waited for on a thread
    // of its own and taken on this one; the thread is joined before its
    // receiver goes, which drops a call still queued for it.
    QObject laterReceiver;
    std::thread laterWaiter;
    // MAME's facts; a later answer that scans the ROMs again has the job
    // follow the new sets.
    std::unique_ptr<FactsJob> facts;
    // MAME's facts come in behind the window, and its audit of the sets
    // behind them, again for the new sets after a scan made again (the
    // cache keeps the work short).
    std::unique_ptr<AuditJob> audit;
    loop.afterFacts = [&loop, &audit] {
        audit.reset();
        audit = startBackgroundAudit(loop);
        if (!audit)
            auditWillNotCome(loop);
    };
    // Both begin once the window's first frame is painted: each starts a
    // MAME, and the window's start is on the same CPUs until then.
    afterFirstFrame.then(
        [&loop, &facts, &laterWaiter, &laterReceiver, wait = c.emulator->laterAnswerWait(c)] {
            makeFilterTexts(loop);
            facts = startBackgroundFacts(loop);
            if (!facts)
                factsWillNotCome(loop);
            if (!wait)
                return;
            startThread([&] {
                laterWaiter = std::thread([wait, &loop, &laterReceiver, &facts] {
                    wait();
                    QMetaObject::invokeMethod(
                        &laterReceiver,
                        [&loop, &laterReceiver, &facts] {
                            takeLaterAnswerInTurn(loop, laterReceiver, facts);
                        },
                        Qt::QueuedConnection);
                });
            });
        });
    QTimer lookAhead;
    lookAhead.setInterval(0);
    QObject::connect(&lookAhead, &QTimer::timeout, &lookAhead, [&loop, &lookAhead] {
        if (!lookAheadStep(loop))
            lookAhead.stop();
    });
    lookAheadTimer = &lookAhead;
    // The filter remembered from the last run may be one. With no text,
    // the list's texts wait for the first round of events: made now they
    // could come before the window's first frame.
    if (loop.context && loop.context->filter.active())
        followLookAhead(loop);
    QCoreApplication::exec();
    // What it would start is going.
    afterFirstFrame.then(nullptr);
    lookAheadTimer = nullptr;
    loop.afterFacts = {};
    audit.reset();
    facts.reset();
    if (laterWaiter.joinable())
        laterWaiter.join();

    finishRun(loop);
    program.context = std::move(loop.context);
    shutDown(program);
}
