// The five views of the ROM list and the moves between categories.
#pragma once

#include "core/app_context.h"

// With the GameEntry kept at hand there is no "stopped" result; out of
// memory (std::bad_alloc) propagates and is fatal to the caller.
enum class MoveResult { Done, Stopped, OutOfMemory };

void showView(AppContext& context, int view);
MoveResult preferGame(AppContext& context);
MoveResult markGameWorking(AppContext& context);
MoveResult markGameNonWorking(AppContext& context);
MoveResult hideGame(AppContext& context);
MoveResult deleteGameFromView(AppContext& context);
