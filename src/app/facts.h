// MAME's facts of the games in the running program: the job's input taken
// from the record, and what the window thread does with what it hands over.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "app/commands.h"
#include "app/job_answers.h"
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

// "Reading game facts: 12,345 of 45,294" with its bar.
void showFactsProgress(AppContext& context, std::size_t done, std::size_t asked);

// The selected game's facts under its description.
void showFactsLine(AppContext& context);

// The facts job's answers (takeAnswer).
inline constexpr JobAnswers<FactsTable> factsAnswers{&CommandLoop::factsJob, takeFacts,
                                                     factsWillNotCome};
