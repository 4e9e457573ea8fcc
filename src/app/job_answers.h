// The answers of the background jobs (MAME's facts, its audit) as the
// window thread takes them, the two kinds alike.
#pragma once

#include <memory>
#include <type_traits>

#include "app/commands.h"

// What one kind of job's answers do: the loop's number of its current
// job of the kind, what takes a table, what follows when none will come.
template <class Table> struct JobAnswers {
    unsigned CommandLoop::*current;
    void (*take)(CommandLoop& loop, std::shared_ptr<const Table> table, bool final);
    void (*willNotCome)(CommandLoop& loop);
};

// What the job numbered `job` hands over: a table, or none for the job's
// end without its final one. Only the loop's current job of the kind ends
// the wait: another's final table is taken as one more on the way, and
// its end is let pass.
template <class Table>
void takeAnswer(CommandLoop& loop, const JobAnswers<Table>& kind, unsigned job,
                std::type_identity_t<std::shared_ptr<const Table>> table, bool final) {
    const bool ours = job == loop.*kind.current;
    if (table)
        kind.take(loop, std::move(table), final && ours);
    else if (ours)
        kind.willNotCome(loop);
}
