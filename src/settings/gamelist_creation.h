// The gamelist file "MAME:gamelist" made by the emulator's listing.
#pragma once

#include "settings/app_context.h"

// Runs "xMAME.SDL -lf" in MAME: under a status window, its standard
// output becoming "MAME:gamelist" (replaceFileWithCommandOutput): only a
// listing that exited with 0, wrote a whole line and was written whole
// replaces the file. False, running nothing, when MAME: does not exist.
// Standard error goes to the output console.
bool createGameListFile(AppContext& context);
