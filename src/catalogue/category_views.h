// The five views of the ROM list and the moves between categories.
#pragma once

#include "catalogue/categories.h"

// With the GameEntry kept at hand there is no "stopped" result; out of
// memory (std::bad_alloc) propagates and is fatal to the caller. A move
// changes marks; the caller tells the screen.
enum class MoveResult { Done, Stopped, OutOfMemory };

void showView(Categories& categories, int view);
MoveResult preferGame(Categories& categories);
MoveResult markGameWorking(Categories& categories);
MoveResult markGameNonWorking(Categories& categories);
MoveResult hideGame(Categories& categories);
MoveResult deleteGameFromView(Categories& categories);
