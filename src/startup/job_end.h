// The end of a background job's thread, the facts' and the audit's alike.
#pragma once

#include <functional>
#include <memory>
#include <new>
#include <utility>

// Runs a job's work with its callbacks and, when the work gave no final
// table (it ended early, or memory ran short), tells `ended`: whoever
// waits for the final table learns that none comes.
template <class Callbacks, class Table, class Work>
void runTellingTheEnd(const Callbacks& callbacks,
                      std::function<void(std::shared_ptr<const Table>, bool)> Callbacks::*tables,
                      Work work) {
    bool finalGiven = false;
    try {
        Callbacks own = callbacks;
        own.*tables = [&](std::shared_ptr<const Table> table, bool final) {
            finalGiven = finalGiven || final;
            (callbacks.*tables)(std::move(table), final);
        };
        work(own);
    } catch (const std::bad_alloc&) {
        // No table, as without a thread.
    }
    if (!finalGiven && callbacks.ended) {
        try {
            callbacks.ended();
        } catch (const std::bad_alloc&) {
            // Nobody can be told.
        }
    }
}
