// The launch command: the emulator started for the selected game.
#pragma once

#include <string>
#include <vector>

#include "core/app_context.h"

// The argument vector of the launch, argv[0] being the executable's program
// path ("MAME:xMAME.SDL"); empty when selectedExecutable is not 1 to 3.
std::vector<std::string> launchArguments(const AppContext& context, const GameEntry& game);

// Writes the categories, then runs the emulator for selectedNode's game with
// MAME: as working directory and waits; the window closes before and opens
// after. False after it has shown its message.
bool launchEmulator(AppContext& context);
