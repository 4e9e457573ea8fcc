// The audit job's callbacks, posted to the window thread.
#include "core/background_audit.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>
#include <cstdio>

#include "app/audit.h"

namespace {

// As for the facts: between two commands, never under one.
void whenIdle(CommandLoop& loop, std::function<void()> fn) {
    // Queued even when called from the window's own thread, so fn never runs inside the caller.
    // The loop is held by reference and must outlive each queued call.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&loop, fn = std::move(fn)]() mutable {
            // The context may have gone while the call was queued; fn is then dropped unrun.
            if (!loop.context)
                return;
            if (loop.draining) {
                // Tries again in 50 ms, through the queue once more, until no command is being
                // drained.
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

std::unique_ptr<AuditJob> startBackgroundAudit(CommandLoop& loop) {
    if (!loop.context)
        return nullptr;
    std::optional<AuditJobInput> input = auditJobInput(*loop.context);
    if (!input)
        return nullptr;
    AuditJobCallbacks callbacks;
    // Shared by the callbacks and touched only inside whenIdle's calls, which run on the
    // application object's thread, so it needs no lock. A progress call put off by a retry can
    // come after the final table, and this keeps it from being shown.
    auto ended = std::make_shared<bool>(false);
    callbacks.progress = [&loop, ended](std::size_t done, std::size_t asked) {
        whenIdle(loop, [&loop, ended, done, asked] {
            if (!*ended)
                showAuditProgress(*loop.context, done, asked);
        });
    };
    callbacks.audit = [&loop, ended](std::shared_ptr<const AuditTable> table, bool final) {
        whenIdle(loop, [&loop, ended, table = std::move(table), final] {
            *ended = *ended || final;
            takeAudit(loop, table, final);
        });
    };
    callbacks.warning = [](const std::string& message) {
        std::fprintf(stderr, "joylark: %s\n", message.c_str());
    };
    return startAuditJob(std::move(*input), std::move(callbacks));
}
