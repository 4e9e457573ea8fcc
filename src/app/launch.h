// The launch command: the emulator started for the selected game.
#pragma once

#include "settings/app_context.h"

// Writes the categories, then runs the emulator for the selected game with
// MAME: as working directory and waits; the window closes before and opens
// after. False after it has shown its message.
bool launchEmulator(AppContext& context);
