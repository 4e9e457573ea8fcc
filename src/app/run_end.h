// The end of a run, once the event loop has stopped.
#pragma once

#include "app/commands.h"

// The end of a run: the categories and the remembered state are written,
// unless the run was aborted part-way through a change of the lists.
void finishRun(CommandLoop& loop);
