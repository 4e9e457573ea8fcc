// MAME's facts of the games in the running program: the job's input taken
// from the record, and what the window thread does with what it hands over.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "app/commands.h"
#include "startup/facts_job.h"

// A table from the job: the rows learn their facts, MAME's unrunnable sets
// leave the list of all games (the categories the user made keep theirs),
// and the line under the list shows the selected game's facts. With the
// final table, the progress line says what was left out, or goes, and
// loop.afterFacts runs.
void takeFacts(CommandLoop& loop, std::shared_ptr<const FactsTable> table, bool final);

// MAME's facts are on their way, and its audit behind them where the
// emulator has one: until each comes, the Show menu leaves out none of
// the games it does not yet speak of. Before the filter first meets the
// games.
void expectFacts(AppContext& context);

// No facts will come (the job did not start, or ended without its final
// table), and neither does an audit: the Show menu's marks are kept but
// not applied, as on an emulator that lists no facts.
void factsWillNotCome(CommandLoop& loop);

// What the facts job numbered `job` hands over, as the window thread
// takes it: a table, or none for the job's end without its final one.
// Only the loop's facts job (loop.factsJob) ends the wait: another's
// final table is taken as one more on the way, and its end is let pass.
void takeFactsAnswer(CommandLoop& loop, unsigned job, std::shared_ptr<const FactsTable> table,
                     bool final);

// "Reading game facts: 12,345 of 45,294" with its bar.
void showFactsProgress(AppContext& context, std::size_t done, std::size_t asked);

// The selected game's facts under its description.
void showFactsLine(AppContext& context);
