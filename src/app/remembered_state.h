// The state remembered between runs, taken from the record at quit and
// given back to it at start-up.
#pragma once

#include "settings/app_context.h"
#include "settings/state_file.h"

// The window's place, the view shown, the selected game (or, while the
// filter leaves it out, the one the view remembers) and the filter text.
RememberedState rememberState(const AppContext& context);

// Puts the window where it was, unless the start named a size; shows the
// view and selects the game when it is still in that view; sets the filter
// text. The list is attached afterwards, by the caller.
void restoreState(AppContext& context, const RememberedState& state, bool sizeGiven);
