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

} // namespace

std::unique_ptr<FactsJob> startBackgroundFacts(CommandLoop& loop) {
    if (!loop.context)
        return nullptr;
    std::optional<FactsJobInput> input = factsJobInput(*loop.context);
    if (!input)
        return nullptr;
    FactsJobCallbacks callbacks;
    // Queued behind what the window has already posted; the loop outlives
    // the job, and nothing posted runs once the event loop has returned.
    // A progress put off behind a command may come after the last table.
    auto ended = std::make_shared<bool>(false);
    const unsigned job = ++loop.jobsStarted;
    callbacks.progress = [&loop, ended](std::size_t done, std::size_t asked) {
        whenIdle(loop, [&loop, ended, done, asked] {
            if (!*ended)
                showFactsProgress(*loop.context, done, asked);
        });
    };
    callbacks.facts = [&loop, ended, job](std::shared_ptr<const FactsTable> table, bool final) {
        whenIdle(loop, [&loop, ended, job, table = std::move(table), final] {
            *ended = *ended || final;
            takeFactsAnswer(loop, job, table, final);
        });
    };
    callbacks.ended = [&loop, ended, job] {
        whenIdle(loop, [&loop, ended, job] {
            *ended = true;
            takeFactsAnswer(loop, job, nullptr, true);
        });
    };
    callbacks.warning = warnOnStandardError;
    std::unique_ptr<FactsJob> started = startFactsJob(std::move(*input), std::move(callbacks));
    loop.factsJob = started ? job : 0;
    return started;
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
    std::optional<AuditJobInput> input = auditJobInput(*loop.context);
    if (!input)
        return nullptr;
    AuditJobCallbacks callbacks;
    auto ended = std::make_shared<bool>(false);
    const unsigned job = ++loop.jobsStarted;
    callbacks.progress = [&loop, ended](std::size_t done, std::size_t asked) {
        whenIdle(loop, [&loop, ended, done, asked] {
            if (!*ended)
                showAuditProgress(*loop.context, done, asked);
        });
    };
    callbacks.audit = [&loop, ended, job](std::shared_ptr<const AuditTable> table, bool final) {
        whenIdle(loop, [&loop, ended, job, table = std::move(table), final] {
            *ended = *ended || final;
            takeAuditAnswer(loop, job, table, final);
        });
    };
    callbacks.ended = [&loop, ended, job] {
        whenIdle(loop, [&loop, ended, job] {
            *ended = true;
            takeAuditAnswer(loop, job, nullptr, true);
        });
    };
    callbacks.warning = warnOnStandardError;
    std::unique_ptr<AuditJob> started = startAuditJob(std::move(*input), std::move(callbacks));
    loop.auditJob = started ? job : 0;
    return started;
}
