// The audit job joined to Qt's event loop, as the facts job is: what it
// hands over on its thread is taken on the window thread, in turn with
// the window's events.
#pragma once

#include <memory>

#include "app/commands.h"
#include "startup/audit_job.h"

// The job for the loop's record, started once MAME's facts are in
// (nothing for an emulator without an audit, or without facts). Dropping
// it stops MAME and waits for the job; do so before the record goes.
std::unique_ptr<AuditJob> startBackgroundAudit(CommandLoop& loop);
