// The launch command's argument vector.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/game_list.h"
#include "settings/emulator_options.h"

// An ExecutableKind's bare file name ("xMAME.SDL"); empty for none.
const char* executableName(std::uint8_t kind);

// The argument vector of the launch, argv[0] being the executable's program
// path ("MAME:xMAME.SDL"); empty when the executable is not 1 to 3.
std::vector<std::string> launchArguments(const EmulatorOptions& options, std::uint8_t executable,
                                         const GameEntry& game);
