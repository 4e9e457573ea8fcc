// The emulator's later answer, once the window is up: the installed MAME,
// asked again after a start from its kept report, said something else.
#pragma once

#include "app/commands.h"

// When the answer differs from the one the games were read with: the
// categories as they stand written first, then the games read again from
// it as start-up reads them, and the view, the selected game and the
// filter put back, as if it had been the first answer. The same answer
// changes nothing on the screen. Without a single set then, start-up's
// "Error: No ROMs found in MAME:roms" is shown and the program ends
// (aborted: the categories were written before the rows went). True when
// the games were read again, so that MAME's facts follow the new sets.
bool takeLaterEmulatorAnswer(CommandLoop& loop);
