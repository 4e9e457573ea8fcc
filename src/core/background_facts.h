// The facts job of the installed MAME joined to Qt's event loop: what the
// job hands over on its thread is taken on the window thread, in turn
// with the window's events.
#pragma once

#include <memory>

#include "app/commands.h"
#include "startup/facts_job.h"

// The job for the loop's record, started once the window runs (nothing for
// a MAME directory of its own, whose emulator has no such listing). Dropping it
// stops MAME and waits for the job; do so before the record goes.
std::unique_ptr<FactsJob> startBackgroundFacts(CommandLoop& loop);

// The ROMs were scanned again: the job follows the new sets, or, when it
// had ended, another is started for them.
void followBackgroundFacts(CommandLoop& loop, std::unique_ptr<FactsJob>& job);
