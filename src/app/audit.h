// MAME's audit of the sets in the running program: what the window thread
// does with what the audit job hands over, and what the window says of a
// set MAME will not start.
#pragma once

#include <cstddef>
#include <memory>

#include "app/commands.h"
#include "app/job_answers.h"
#include "catalogue/set_audit.h"

// A table from the job: the rows learn their marks, a filter that names
// the audit (or the Show menu's playable only) is applied again, and the
// line under the list says what is wrong with the selected game. With the
// final table, the progress line goes back to what the facts left there.
void takeAudit(CommandLoop& loop, std::shared_ptr<const AuditTable> table, bool final);

// No audit will come (the job did not start, or ended without its final
// table): the audit's part of Playable only is not applied, as without
// an audit; its working part is.
void auditWillNotCome(CommandLoop& loop);

// "Checking sets: 1,234 of 2,000" with its bar.
void showAuditProgress(AppContext& context, std::size_t done, std::size_t asked);

// What the audit finds wrong with a game's files, under its description.
void showAuditLineOf(AppContext& context, const GameEntry* entry);

// After a start of the game that failed: the requester that names its
// missing and wrong files when MAME's audit found any; false when it did
// not (the console then tells what MAME said).
bool tellAuditAfterFailedStart(AppContext& context, const GameEntry& game);

// The audit's answers (takeAnswer).
inline constexpr JobAnswers<AuditTable> auditAnswers{&CommandLoop::auditJob, takeAudit,
                                                     auditWillNotCome};
