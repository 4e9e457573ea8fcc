// The background jobs' callbacks (MAME's facts, its audit), posted to the
// window thread.
#include "core/background_audit.h"
#include "core/background_facts.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

#include "app/audit.h"
#include "app/facts.h"
#include "host/feedback.h"

namespace {

// Runs fn on the window thread between two commands: a command that lets
// the windows paint (the emulator running, the console shown) lets posted
// calls run too, and the lists must not change under it.
void whenIdle(CommandLoop& loop, std::function<void()> fn) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&loop, fn = std::move(fn)]() mutable {
            if (!loop.context)
                return;
            if (loop.draining) {
                QTimer::singleShot(
                    50, QCoreApplication::instance(),
                    [&loop, fn = std::move(fn)]() mutable { whenIdle(loop, std::move(fn)); });
                return;
            }
            fn();
        },
        Qt::QueuedConnection);
}

// A job started with its callbacks posted to the window thread, the two
// kinds alike: what differs is named by the caller (the callbacks' member
// that hands over tables, the progress shown, what its answers do).
template <class Job, class Input, class Callbacks, class Table>
std::unique_ptr<Job> startInTurn(
    CommandLoop& loop, std::optional<Input> input, std::unique_ptr<Job> (*start)(Input, Callbacks),
    std::function<void(std::shared_ptr<const Table>, bool)> Callbacks::*tables,
    void (*progress)(AppContext&, std::size_t, std::size_t), const JobAnswers<Table>& answers) {
    if (!input)
        return nullptr;
    Callbacks callbacks;
    // Queued behind what the window has already posted; the loop outlives
    // the job, and nothing posted runs once the event loop has returned.
    // A progress put off behind a command may come after the last table.
    auto ended = std::make_shared<bool>(false);
    const unsigned job = ++loop.jobsStarted;
    callbacks.progress = [&loop, ended, progress](std::size_t done, std::size_t asked) {
        whenIdle(loop, [&loop, ended, progress, done, asked] {
            if (!*ended)
                progress(*loop.context, done, asked);
        });
    };
    callbacks.*
        tables = [&loop, ended, &answers, job](std::shared_ptr<const Table> table, bool final) {
        whenIdle(loop, [&loop, ended, &answers, job, table = std::move(table), final] {
            *ended = *ended || final;
            takeAnswer(loop, answers, job, table, final);
        });
    };
    callbacks.ended = [&loop, ended, &answers, job] {
        whenIdle(loop, [&loop, ended, &answers, job] {
            *ended = true;
            takeAnswer(loop, answers, job, nullptr, true);
        });
    };
    callbacks.warning = warnOnStandardError;
    std::unique_ptr<Job> started = start(std::move(*input), std::move(callbacks));
    loop.*answers.current = started ? job : 0;
    return started;
}

} // namespace

std::unique_ptr<FactsJob> startBackgroundFacts(CommandLoop& loop) {
    if (!loop.context)
        return nullptr;
    return startInTurn(loop, factsJobInput(*loop.context), startFactsJob, &FactsJobCallbacks::facts,
                       showFactsProgress, factsAnswers);
}

void followBackgroundFacts(CommandLoop& loop, std::unique_ptr<FactsJob>& job) {
    if (!loop.context)
        return;
    if (!job) {
        factsWillNotCome(loop);
        return;
    }
    std::vector<std::string> names;
    names.reserve(loop.context->romSets.entries.size());
    for (const GameEntry& entry : loop.context->romSets.entries)
        names.emplace_back(entry.name());
    if (followSets(job->control, std::move(names)))
        return;
    // The ended job is let go first, so that its last table, already
    // posted, comes before any of the new one's.
    job.reset();
    job = startBackgroundFacts(loop);
    if (!job)
        factsWillNotCome(loop);
}

std::unique_ptr<AuditJob> startBackgroundAudit(CommandLoop& loop) {
    if (!loop.context)
        return nullptr;
    return startInTurn(loop, auditJobInput(*loop.context), startAuditJob, &AuditJobCallbacks::audit,
                       showAuditProgress, auditAnswers);
}
